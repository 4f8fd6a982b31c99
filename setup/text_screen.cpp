// The text console over the platform's video page.
#include "setup/text_screen.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

// Writes characters and colours straight into the cells of gVideo, whose cursor counts from 0
// while callers and the window in gScreen count from 1. Print and LineEnd scroll the window's
// rows; PutText and PutPicture place cells without scrolling. Filling column 80 only sets
// wrapPending, and the next character or line end makes the move, so a full last row does not
// scroll too early. Typed lines are echoed through Print and follow the same rule.
TextScreen gScreen;

namespace {

// The background goes in the high four bits, the foreground in the low four: 14 on 1 gives 0x1E.
uint8_t Attribute() { return static_cast<uint8_t>((gScreen.bg << 4) | gScreen.fg); }

void BlankRows(int top, int bottom) {
  for (int r = top; r <= bottom; ++r) {
    for (VideoCell& cell : gVideo.Row(r - 1)) cell = VideoCell{' ', Attribute()};
  }
}

// Moves the window's rows up by one and blanks its last row.
void ScrollWindow() {
  VideoRotateUp(gScreen.top - 1, gScreen.bottom - 1);
  BlankRows(gScreen.bottom, gScreen.bottom);
}

// The cursor to the start of the next row, scrolling at the window's end.
void LineEnd() {
  // Clearing the pending wrap makes a line of exactly 80 characters followed by a line end move
  // down one row, not two.
  gScreen.wrapPending = false;
  gVideo.cursorCol = 0;
  // A cursor at or below the window's last row is put on that row before the scroll.
  if (gVideo.cursorRow + 1 >= gScreen.bottom) {
    gVideo.cursorRow = gScreen.bottom - 1;
    ScrollWindow();
  } else {
    ++gVideo.cursorRow;
  }
}

}  // namespace

void ScreenReset() {
  gScreen = TextScreen{};
  VideoReset();
}

void SetColour(int fg, int bg) {
  gScreen.fg = fg & 0x0F;
  if (bg >= 0) gScreen.bg = bg % 8;
}

void Locate(int col, int row) {
  gVideo.cursorCol = std::clamp(col, 1, kScreenCols) - 1;
  gVideo.cursorRow = std::clamp(row, 1, kScreenRows) - 1;
  gScreen.wrapPending = false;
}

int CursorCol() { return gVideo.cursorCol + 1; }
int CursorRow() { return gVideo.cursorRow + 1; }

void ClearScreen() {
  BlankRows(1, kScreenRows);
  gScreen.top = 1;
  gScreen.bottom = kScreenRows;
  Locate(1, 1);
}

void ClearWindow() {
  BlankRows(gScreen.top, gScreen.bottom);
  Locate(1, gScreen.top);
}

void SetTextWindow(int top, int bottom) {
  gScreen.top = std::clamp(top, 1, kScreenRows);
  // The lower limit is the top just clamped, so the window keeps at least one row: 20, 10 becomes
  // 20..20.
  gScreen.bottom = std::clamp(bottom, gScreen.top, kScreenRows);
  Locate(1, gScreen.top);
}

void Print(const std::string& text) {
  for (char ch : text) {
    if (gScreen.wrapPending) LineEnd();
    gVideo.Row(gVideo.cursorRow)[gVideo.cursorCol] = VideoCell{static_cast<uint8_t>(ch), Attribute()};
    if (gVideo.cursorCol + 1 == kScreenCols) {
      gScreen.wrapPending = true;
    } else {
      ++gVideo.cursorCol;
    }
  }
}

void PrintLine(const std::string& text) {
  Print(text);
  LineEnd();
}

void PutText(int col, int row, const std::string& text) {
  Locate(col, row);
  for (char ch : text) {
    if (gVideo.cursorCol >= kScreenCols) break;
    gVideo.Row(gVideo.cursorRow)[gVideo.cursorCol++] = VideoCell{static_cast<uint8_t>(ch), Attribute()};
  }
  gVideo.cursorCol = std::min(gVideo.cursorCol, kScreenCols - 1);
}

void PutPicture(const uint8_t* cells) {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const uint8_t* cell = cells + 2 * (r * kScreenCols + c);
      gVideo.Row(r)[c] = VideoCell{cell[0], cell[1]};
    }
  }
}

std::string ReadKey() {
  for (;;) {
    std::string key = ConsoleKey();
    if (!key.empty()) return key;
    // Nobody is left to answer: the installer ends without writing.
    if (ConsoleHungUp()) RaiseError(57, "the terminal hung up");
    WaitForInput(-1, 60000);
  }
}

std::string ReadLine(int maxChars) {
  std::string text;
  // With escLeaves false, Esc falls through to the test for characters below 32 and is ignored.
  ReadLineOrEsc(maxChars, text, false);
  return text;
}

bool ReadLineOrEsc(int maxChars, std::string& text, bool escLeaves) {
  text.clear();
  for (;;) {
    std::string key = ReadKey();
    unsigned char ch = static_cast<unsigned char>(key[0]);
    if (ch == 27 && key.size() == 1 && escLeaves) {
      LineEnd();
      return false;
    }
    if (ch == '\r') break;
    if (ch == '\b') {
      if (text.empty()) continue;
      text.pop_back();
      if (gScreen.wrapPending) {
        gScreen.wrapPending = false;
      } else if (gVideo.cursorCol > 0) {
        --gVideo.cursorCol;
      }
      gVideo.Row(gVideo.cursorRow)[gVideo.cursorCol] = VideoCell{' ', Attribute()};
      continue;
    }
    if (key.size() != 1 || ch < 32 || ch == 127) continue;  // no character
    if (static_cast<int>(text.size()) >= maxChars) continue;
    text += key;
    Print(key);
  }
  LineEnd();
  return true;
}

void Delay(int milliseconds) { SleepMs(milliseconds); }

}  // namespace kv
