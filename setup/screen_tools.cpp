// Boxes, the menu bar, the field editor and the file test.
#include "setup/screen_tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "setup/text_screen.h"

namespace kv {

// Draws the boxes, menus and input fields of the setup screens and tests whether a file can be
// opened. MenuPick and EditField start at the cursor, so a caller places it with Locate first, and
// both wait in ReadKey until the sysop is done. The menu labels travel through this shared array,
// which the caller fills before MenuPick. BbsSetupScreen copies in every entry of kBbsTypes
// without a bounds check, so the array must be at least that long.
std::array<std::string, 13> gMenuItems;

namespace {

// Frame characters of one style, code page 437.
struct Frame {
  // Top and bottom are kept apart for the solid style, the one where they differ.
  char topLeft, topRight, bottomLeft, bottomRight, top, bottom, side;
};

Frame FrameOf(int style) {
  switch (style) {
    case kBoxDouble:
      return {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xCD', '\xBA'};
    case kBoxDoubleTop:
      return {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xCD', '\xB3'};
    case kBoxDoubleSide:
      return {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xC4', '\xBA'};
    case kBoxSolid:
      return {'\xDB', '\xDB', '\xDB', '\xDB', '\xDF', '\xDC', '\xDB'};
    case kBoxSingle:
    default:
      return {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xC4', '\xB3'};
  }
}

// A negative count gives an empty string; showField relies on this when the text is longer than
// the field.
std::string Repeat(char ch, int count) { return std::string(static_cast<size_t>(count > 0 ? count : 0), ch); }

// k counts from 1. The foreground stays the one MenuPick set, so only the background moves the
// bar.
void DrawItem(int x, int y, int k, int background) {
  SetColour(gScreen.fg, background);
  PutText(x, y + k - 1, " " + gMenuItems[static_cast<size_t>(k - 1)] + " ");
}

}  // namespace

void DrawBox(int x1, int y1, int x2, int y2, int background, int style, int foreground,
             const std::string& title) {
  const Frame f = FrameOf(style);
  const int w = x2 - x1 - 1;
  // Rows 1 to 17 leave 15 inside; a title and its rule take 2, so the BBS menu has 13 rows,
  // starting at row 4.
  int h = y2 - y1 - 1;
  SetColour(foreground, background);
  PutText(x1, y1, f.topLeft + Repeat(f.top, w) + f.topRight);
  int row = y1 + 1;
  if (!title.empty()) {
    int before = (w - static_cast<int>(title.size())) / 2;
    std::string line = Repeat(' ', before) + title;
    // Cuts a title wider than the box, so the right side stays in its column.
    line = line.substr(0, static_cast<size_t>(w > 0 ? w : 0));
    line += Repeat(' ', w - static_cast<int>(line.size()));
    PutText(x1, row++, f.side + line + f.side);
    PutText(x1, row++, f.side + Repeat(f.top, w) + f.side);
    h -= 2;
  }
  for (int i = 0; i < h; ++i) PutText(x1, row++, f.side + Repeat(' ', w) + f.side);
  PutText(x1, y2, f.bottomLeft + Repeat(f.bottom, w) + f.bottomRight);
}

int MenuPick(int count, int foreground, int highlight, int normal) {
  const int x = CursorCol();
  const int y = CursorRow();
  SetColour(foreground, normal);
  for (int k = 1; k <= count; ++k) DrawItem(x, y, k, normal);
  int current = 1;
  DrawItem(x, y, current, highlight);
  Locate(x, y);
  for (;;) {
    std::string key = ReadKey();
    for (char ch : key) {
      // Every character of the key is tested, so the arrow code may stand anywhere in it.
      // Upper-casing means that typed h and p move the bar too.
      int code = std::toupper(static_cast<unsigned char>(ch));
      if (code == '\r') {
        SetColour(foreground, normal);
        return current;
      }
      if (code != 72 && code != 80) continue;  // 72 up (H), 80 down (P)
      // The old item loses its highlight before current changes; later its number would be gone.
      DrawItem(x, y, current, normal);
      if (code == 72) {
        current = current == 1 ? count : current - 1;
      } else {
        current = current == count ? 1 : current + 1;
      }
      DrawItem(x, y, current, highlight);
      Locate(x, y + current - 1);
    }
  }
}

std::string EditField(int width, int textColour, int typingColour, int fieldBackground,
                      int doneBackground, const std::string& text) {
  const int x0 = CursorCol();
  const int y0 = CursorRow();
  auto showField = [&](const std::string& shown) {
    // Padding to the full width wipes what was shown before.
    PutText(x0, y0, shown + Repeat(' ', width - static_cast<int>(shown.size())));
  };
  SetColour(textColour, fieldBackground);
  showField(text);
  Locate(x0, y0);
  SetColour(typingColour);

  std::string result = text;
  std::string key = ReadKey();
  // ENTER as the first key keeps the given text. Any other key empties the field and is then
  // handled as the first one typed, even a backspace.
  if (key != "\r") {
    showField("");
    Locate(x0, y0);
    result.clear();
    do {
      unsigned char ch = static_cast<unsigned char>(key[0]);
      if (key == "\b") {
        if (!result.empty()) {
          result.pop_back();
          PutText(x0 + static_cast<int>(result.size()), y0, " ");
          Locate(x0 + static_cast<int>(result.size()), y0);
        }
      } else if (key.size() == 1 && ch >= 32 && ch != 127) {
        result += key;
        PutText(x0 + static_cast<int>(result.size()) - 1, y0, key);
      }
      key = ReadKey();
    } while (key != "\r" && static_cast<int>(result.size()) < width);
  }
  SetColour(typingColour, doneBackground);
  showField(result);
  return result;
}

bool CanOpenFile(const std::string& name) {
  if (name.empty()) return false;
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Opening a folder for reading succeeds on POSIX systems, so the file type has to be checked as
  // well.
  bool isFile = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  // close stands first, so the descriptor is released even when isFile is false.
  return ::close(fd) == 0 && isFile;
}

}  // namespace kv
