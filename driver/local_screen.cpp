// The local screen's window driver: two windows over the video page, each
// with its own cursor, attribute, wrap switch and ANSI parser.
#include "driver/local_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driver/ansi_interpreter.h"
#include "driver/cell_runs.h"
#include "platform/platform.h"
#include "platform/short_copy.h"
#include "platform/video.h"

namespace kv {

namespace {

constexpr int kBadWindow = -1;
constexpr int kBadPage = -10;
constexpr int kUndefined = -11;
constexpr int kMaxPage = 3;

// Edges, cursor and saved position are 0-based screen rows and columns.
// The cursor's row and column are kept apart: a write moves the column
// alone, and one load of both just after that store would have to wait for
// it to reach the cache.
struct Window {
  bool defined = false;
  int page = 0;  // accepted for the record; Linux has a single video page
  int row = 0;
  int top = 0, left = 0, bottom = 0, right = 0;
  int col = 0;
  uint8_t attr = 0x07;
  int tabWidth = 8;
  bool wordWrap = false;
  bool ansi = false;
  AnsiParser parser;
  int savedRow = 0, savedCol = 0;
};

Window gWindows[2];

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan,
// white) as PC colours.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

using cell_runs::CopyPrintable;
using cell_runs::FillCells;
using cell_runs::Printable;

// Writes the lines held back (below) into the page.
void Settle();
bool gHolding = false;  // lines are held back

// The window for a number, or the status that refuses it; what is held
// back is written in first, as the window is to be used, unless only its
// cursor or attribute is read (both are up to date while lines are held).
Window* Lookup(int window, int& status, bool settle = true) {
  if (settle && gHolding) Settle();
  if (window < 1 || window > 2) {
    status = kBadWindow;
    return nullptr;
  }
  Window& w = gWindows[window - 1];
  if (!w.defined) {
    status = kUndefined;
    return nullptr;
  }
  status = 0;
  return &w;
}

VideoCell& Cell(int row, int col) { return gVideo.StoredRow(row)[col]; }

static_assert(sizeof(VideoCell) == 2 && offsetof(VideoCell, attr) == 1, "a cell is its character, then attribute");

// Blanks the row from fromCol to the window's right edge, in its attribute.
void BlankRow(const Window& w, int row, int fromCol) {
  VideoCell* cell = gVideo.StoredRow(row) + fromCol;
  const int count = w.right + 1 - fromCol;
  int c = 0;
#if defined(__SSE2__)
  if (count >= 8) {
    const __m128i blanks = _mm_set1_epi16(static_cast<short>(' ' | w.attr << 8));
    for (int at = 0;; at += 8) {
      c = std::min(at, count - 8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + c), blanks);
      if (c == count - 8) return;
    }
  }
#endif
  for (; c < count; ++c) cell[c] = VideoCell{' ', w.attr};
}

void ClearWindow(Window& w) {
  for (int r = w.top; r <= w.bottom; ++r) BlankRow(w, r, w.left);
  w.row = w.top;
  w.col = w.left;
}

// Moves the window's rows up one; the new bottom row is blank. The rows of
// a window as wide as the screen change places instead of their cells
// moving: a display scrolls at every line.
void ScrollUp(const Window& w) {
  if (w.left == 0 && w.right == kScreenCols - 1) {
    VideoRotateUp(w.top, w.bottom);
  } else {
    for (int r = w.top; r < w.bottom; ++r) {
      std::copy(&Cell(r + 1, w.left), &Cell(r + 1, w.right) + 1, &Cell(r, w.left));
    }
  }
  BlankRow(w, w.bottom, w.left);
}

void LineFeed(Window& w) {
  if (w.row < w.bottom) {
    ++w.row;
  } else {
    ScrollUp(w);
  }
}

void NewLine(Window& w) {
  w.col = w.left;
  LineFeed(w);
}

void Tab(Window& w) {
  int width = std::max(1, w.tabWidth);
  int stop = w.left + ((w.col - w.left) / width + 1) * width;
  if (stop > w.right) {
    NewLine(w);
  } else {
    w.col = stop;
  }
}

// The cursor ran past the right edge after a non-blank: carries the word
// that touched the edge to the next line, or starts a plain new line when
// the row holds no blank to break at.
void WrapWord(Window& w) {
  int space = w.right;
  while (space >= w.left && Cell(w.row, space).ch != ' ') --space;
  if (space < w.left) {
    NewLine(w);
    return;
  }
  VideoCell word[kScreenCols];
  int length = w.right - space;
  std::copy(&Cell(w.row, space + 1), &Cell(w.row, w.right) + 1, word);
  BlankRow(w, w.row, space + 1);
  NewLine(w);
  std::copy(word, word + length, &Cell(w.row, w.left));
  w.col = w.left + length;
}

// Stores one character at the cursor and advances, wrapping at the edge.
void Store(Window& w, uint8_t c) {
  Cell(w.row, w.col) = VideoCell{c, w.attr};
  if (++w.col <= w.right) return;
  if (w.wordWrap && c != ' ') {
    WrapWord(w);
  } else {
    NewLine(w);
  }
}

void SelectGraphics(Window& w) {
  for (int i = 0; i <= w.parser.index; ++i) {
    int p = w.parser.params[i];
    uint8_t a = w.attr;
    if (p == 0) {
      a = 0x07;
    } else if (p == 1) {
      a |= 0x08;
    } else if (p == 2) {
      a &= static_cast<uint8_t>(~0x08);
    } else if (p == 4) {
      a = static_cast<uint8_t>((a & 0xF8) | 0x01);
    } else if (p == 5) {
      a |= 0x80;
    } else if (p == 7) {
      a = static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
    } else if (p == 8) {
      a = 0x00;
    } else if (p >= 30 && p <= 37) {
      a = static_cast<uint8_t>((a & 0xF8) | kAnsiToPc[p - 30]);
    } else if (p >= 40 && p <= 47) {
      a = static_cast<uint8_t>((a & 0x8F) | (kAnsiToPc[p - 40] << 4));
    }
    w.attr = a;
  }
}

// Carries out a completed sequence; a final character that names no
// command is shown as an ordinary character.
void Execute(Window& w, uint8_t finalChar) {
  const int n = AnsiCurrentParam(w.parser);
  const int count = n == 0 ? 1 : n;
  switch (finalChar) {
    case 'A':
      w.row = std::max(w.top, w.row - count);
      break;
    case 'B':
      w.row = std::min(w.bottom, w.row + count);
      break;
    case 'C':
      w.col = std::min(w.right, w.col + count);
      break;
    case 'D':
      w.col = std::max(w.left, w.col - count);
      break;
    case 'H':
    case 'f': {
      int row = std::max(1, w.parser.params[0]);
      int col = std::max(1, w.parser.params[1]);
      w.row = std::clamp(row - 1, w.top, w.bottom);
      w.col = std::clamp(col - 1, w.left, w.right);
      break;
    }
    case 's':
      w.savedRow = w.row;
      w.savedCol = w.col;
      break;
    case 'u':
      w.row = std::clamp(w.savedRow, w.top, w.bottom);
      w.col = std::clamp(w.savedCol, w.left, w.right);
      break;
    case 'J':
      if (n == 2) {
        ClearWindow(w);
      } else {
        Store(w, finalChar);
      }
      break;
    case 'K':
      BlankRow(w, w.row, w.col);
      break;
    case 'h':
      if (n == 7) {
        w.wordWrap = true;
      } else {
        Store(w, finalChar);
      }
      break;
    case 'l':
      w.wordWrap = false;
      break;
    case 'm':
      SelectGraphics(w);
      break;
    default:
      Store(w, finalChar);
      break;
  }
}

void Beep() {
  ConsoleBeep(311, 60);
  ConsoleBeep(117, 60);
}

// Kept out of WinWrite, whose loop over a plain run stays small enough to
// stay in the instruction cache between the lines of a display.
[[gnu::noinline]] void WriteByte(Window& w, uint8_t c) {
  switch (c) {
    case 13:
      w.col = w.left;
      return;
    case 7:
      Beep();
      return;
    case 8:
      if (w.col > w.left) --w.col;
      return;
    case 9:
      Tab(w);
      return;
    case 10:
      LineFeed(w);
      return;
    case 12:
      ClearWindow(w);
      return;
    default:
      break;
  }
  if (!w.ansi) {
    Store(w, c);
    return;
  }
  switch (AnsiFeed(w.parser, c)) {
    case AnsiEvent::kSwallowed:
      break;
    case AnsiEvent::kPlain:
      Store(w, c);
      break;
    case AnsiEvent::kFinal:
      Execute(w, c);
      break;
  }
}


// What WinWrite does with a text, for WinWrite and WinWriteRuns.
[[gnu::always_inline]] inline void WriteText(Window& w, const uint8_t* p, const uint8_t* end) {
  while (p < end) {
    // Printable bytes outside a sequence, the bulk of any text, go
    // straight to the cells; control bytes and sequences take the long way.
    if (!w.ansi || w.parser.state == AnsiParser::kNormal) {
      while (p < end && *p >= 32) {
        // The cells before the right edge are filled in a row; the one at
        // the edge is stored as any other, so that the line wraps.
        const uint8_t* stop = p + std::min<ptrdiff_t>(w.right - w.col, end - p);
        VideoCell* cell = &Cell(w.row, w.col);
        const uint8_t* from = p;
        p = FillCells(p, stop, w.attr, cell);
        w.col += static_cast<int>(p - from);
        if (p < end && *p >= 32) Store(w, *p++);
      }
      if (p == end) break;
      // A line end, at the end of nearly every line shown, in one step.
      if (*p == '\r' && end - p >= 2 && p[1] == '\n') {
        NewLine(w);
        p += 2;
        continue;
      }
    }
    WriteByte(w, *p++);
  }
}

void PlaceHardwareCursor(const Window& w) {
  gVideo.cursorRow = w.row;
  gVideo.cursorCol = w.col;
}

// Lines held back from the page. A display sends line after line to the
// bottom row of a window, and each line scrolls it: of all those lines
// only the last ones, as many as the window has rows, can still be seen
// when anyone looks. So a plain line (printable bytes, fewer than the
// window is wide, then CR LF) that starts at the left end of the bottom
// row outside an ANSI sequence is kept here instead of being written, to
// be written when the page is read (VideoPage::Row) or the window driver
// is used for anything else. Once the window's height of lines is held,
// each new one takes the place of the oldest: the lines after it scroll
// away every row the oldest would have written, and the blank rows they
// scroll in take the colour their own runs leave, so the page comes out
// cell for cell as if every line had been written.
constexpr size_t kHeldRuns = 16;

// A line held as runs (toRuns null): its bytes, where each run ends in
// them and its attribute; or as a line in its writer's form (WinWriteLine),
// turned into runs by toRuns when it is written, in the attribute the
// window had when it came.
struct HeldLine {
  WinLineRuns toRuns = nullptr;
  uint8_t runs = 0;
  uint8_t startAttr = 0;
  uint8_t size = 0;  // of a line in its writer's form
  uint8_t ends[kHeldRuns];   // where each run ends in bytes
  uint8_t attrs[kHeldRuns];  // and its attribute
  uint8_t bytes[kWinLineBytes];  // a line of runs: at most 79 printable bytes, CR LF
};
static_assert(kWinLineBytes >= kScreenCols + 1 && kWinLineBytes < 256, "a held line's sizes are bytes");

// A ring of one line more than the window has rows: a line is made up in
// the free place, so that one that cannot be held leaves those held as
// they were.
struct HeldLines {
  Window* window = nullptr;
  int first = 0;  // the oldest line's place
  int count = 0;
  HeldLine lines[kScreenRows + 1];
};

HeldLines gHeld;

// Whether a line may be held at all: the cursor at the left end of the
// window's bottom row, outside an ANSI sequence.
bool MayHold(const Window& w) {
  return w.row == w.bottom && w.col == w.left && (!w.ansi || w.parser.state == AnsiParser::kNormal);
}

// The free place, where the next line is made up.
HeldLine& FreeHeldLine(const Window& w) {
  const int height = w.bottom - w.top + 1;
  int slot = gHeld.first + gHeld.count;
  if (slot > height) slot -= height + 1;
  return gHeld.lines[slot];
}

// The line made up in the free place is held: once the window's height of
// lines is, it takes the oldest's place.
void KeepHeldLine(Window& w) {
  const int height = w.bottom - w.top + 1;
  if (gHeld.count < height) {
    ++gHeld.count;
  } else if (++gHeld.first > height) {
    gHeld.first = 0;
  }
  gHeld.window = &w;
  if (!gHolding) {
    gHolding = true;
    gVideoSettle = Settle;
  }
}

// Keeps the runs back when they are a plain line at the bottom row's left
// end of the window; false when they must be written now.
bool Hold(Window& w, const WinRun* runs, size_t count) {
  if (count == 0 || count > kHeldRuns || !MayHold(w)) return false;
  const int most = w.right - w.left + 2;  // fewer printable bytes than the width, CR LF
  HeldLine& line = FreeHeldLine(w);
  // The last run ends in the line end; every other byte is printable.
  const std::string_view last = runs[count - 1].text;
  if (last.size() < 2 || last[last.size() - 2] != '\r' || last.back() != '\n') return false;
  int size = 0;
  uint8_t attr = w.attr;  // a plain line changes it only by its runs' own
  for (size_t i = 0; i < count; ++i) {
    const int n = static_cast<int>(runs[i].text.size());
    if (n > most - size) return false;
    ShortCopy(line.bytes + size, runs[i].text.data(), static_cast<size_t>(n));
    size += n;
    if (runs[i].attr != kWinAttrAsIs) attr = static_cast<uint8_t>(runs[i].attr & 0xFF);
    line.ends[i] = static_cast<uint8_t>(size);
    line.attrs[i] = attr;
  }
  if (!Printable(line.bytes, size - 2)) return false;
  line.toRuns = nullptr;
  line.runs = static_cast<uint8_t>(count);
  w.attr = attr;  // as writing it would leave it
  KeepHeldLine(w);
  return true;
}

// The same for a line in its writer's form: held when it shows fewer
// bytes than the window is wide and all of its bytes are printable (its
// codes are, and its runs are some of its bytes).
bool HoldLine(Window& w, std::string_view text, size_t shown, int endAttr, WinLineRuns toRuns) {
  if (text.size() > kWinLineBytes || !MayHold(w)) return false;
  if (shown > static_cast<size_t>(w.right - w.left)) return false;
  // What is read of the window before the copy: its stores could change
  // it for all the compiler knows.
  const uint8_t startAttr = w.attr;
  HeldLine& line = FreeHeldLine(w);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  if (!CopyPrintable(line.bytes, bytes, static_cast<int>(text.size()))) return false;
  line.toRuns = toRuns;
  line.size = static_cast<uint8_t>(text.size());
  line.startAttr = startAttr;
  if (endAttr != kWinAttrAsIs) w.attr = static_cast<uint8_t>(endAttr & 0xFF);  // as writing it would leave it
  KeepHeldLine(w);
  return true;
}

// Writes runs as WinWriteRuns does, the window settled.
void WriteRuns(Window& w, const WinRun* runs, size_t count) {
  for (const WinRun* run = runs; run != runs + count; ++run) {
    if (run->attr != kWinAttrAsIs) w.attr = static_cast<uint8_t>(run->attr & 0xFF);
    const auto* p = reinterpret_cast<const uint8_t*>(run->text.data());
    WriteText(w, p, p + run->text.size());
  }
}

// A line in its writer's form: its runs, then CR LF.
void WriteLine(Window& w, std::string_view text, WinLineRuns toRuns) {
  WinRun runs[kWinLineRuns];
  WriteRuns(w, runs, toRuns(text, runs));
  static constexpr uint8_t kLineEnd[] = {'\r', '\n'};
  WriteText(w, kLineEnd, kLineEnd + 2);  // a sequence the line leaves open takes it
}

void Settle() {
  gHolding = false;
  gVideoSettle = nullptr;
  Window& w = *gHeld.window;
  const int height = w.bottom - w.top + 1;
  for (int k = 0, slot = gHeld.first; k < gHeld.count; ++k, slot = slot == height ? 0 : slot + 1) {
    const HeldLine& line = gHeld.lines[slot];
    if (line.toRuns != nullptr) {
      w.attr = line.startAttr;
      WriteLine(w, std::string_view(reinterpret_cast<const char*>(line.bytes), line.size), line.toRuns);
      continue;
    }
    int begin = 0;
    for (int i = 0; i < line.runs; ++i) {
      w.attr = line.attrs[i];
      WriteText(w, line.bytes + begin, line.bytes + line.ends[i]);
      begin = line.ends[i];
    }
  }
  gHeld.first = gHeld.count = 0;
}

}  // namespace

int WinDefine(int window, int page, int top, int left, int bottom, int right) {
  if (gHolding) Settle();
  if (window < 1 || window > 2) return kBadWindow;
  if (page < 0 || page > kMaxPage) return kBadPage;
  Window& w = gWindows[window - 1];
  w = Window{};
  w.defined = true;
  w.page = page;
  w.top = std::clamp(top - 1, 0, kScreenRows - 1);
  w.left = std::clamp(left - 1, 0, kScreenCols - 1);
  w.bottom = std::clamp(bottom - 1, w.top, kScreenRows - 1);
  w.right = std::clamp(right - 1, w.left, kScreenCols - 1);
  w.row = w.savedRow = w.top;
  w.col = w.savedCol = w.left;
  return 0;
}

int WinAnsiOn(int window) {
  int status;
  Window* w = Lookup(window, status);
  if (!w) return status;
  w->ansi = true;
  AnsiReset(w->parser);
  return 0;
}

int WinWrite(int window, std::string_view text) {
  int status;
  Window* w = Lookup(window, status);
  if (!w) return status;
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  WriteText(*w, p, p + text.size());
  PlaceHardwareCursor(*w);
  return 0;
}

namespace {

// The window of a write of runs or a line, with any lines held back for
// another window written in first.
Window* WindowToWrite(int window, int& status) {
  if (window < 1 || window > 2) {
    status = kBadWindow;
    return nullptr;
  }
  Window* w = &gWindows[window - 1];
  if (!w->defined) {
    status = kUndefined;
    return nullptr;
  }
  if (gHolding && gHeld.window != w) Settle();
  PlaceHardwareCursor(*w);
  return w;
}

}  // namespace

int WinWriteRuns(int window, const WinRun* runs, size_t count) {
  int status;
  Window* w = WindowToWrite(window, status);
  if (!w) return status;
  if (Hold(*w, runs, count)) return 0;
  if (gHolding) Settle();
  WriteRuns(*w, runs, count);
  PlaceHardwareCursor(*w);
  return 0;
}

int WinWriteLine(int window, std::string_view line, size_t shown, int endAttr, WinLineRuns toRuns) {
  int status;
  Window* w = WindowToWrite(window, status);
  if (!w) return status;
  if (HoldLine(*w, line, shown, endAttr, toRuns)) return 0;
  if (gHolding) Settle();
  WriteLine(*w, line, toRuns);
  PlaceHardwareCursor(*w);
  return 0;
}

int WinLocate(int window, int row, int column) {
  int status;
  Window* w = Lookup(window, status);
  if (!w) return status;
  w->row = std::clamp(row - 1, w->top, w->bottom);
  w->col = std::clamp(column - 1, w->left, w->right);
  PlaceHardwareCursor(*w);
  return 0;
}

int WinGetCursor(int window, int& row, int& column) {
  int status;
  Window* w = Lookup(window, status, false);
  if (!w) return status;
  row = w->row + 1;
  column = w->col + 1;
  return 0;
}

int WinSetAttr(int window, int attribute) {
  int status;
  Window* w = Lookup(window, status);
  if (!w) return status;
  w->attr = static_cast<uint8_t>(attribute & 0xFF);
  return 0;
}

int WinGetAttr(int window, int& attribute) {
  int status;
  Window* w = Lookup(window, status, false);
  if (!w) return status;
  attribute = w->attr;
  return 0;
}

int WinClear(int window) {
  int status;
  Window* w = Lookup(window, status);
  if (!w) return status;
  ClearWindow(*w);
  return 0;
}

void WinShowCursor(bool visible) { gVideo.cursorVisible = visible; }

void WinReset() {
  if (gHolding) Settle();
  for (Window& w : gWindows) w = Window{};
}

int MakeAttr(int foreground, int background) {
  if (foreground >= 16) {
    foreground -= 16;
    background += 8;
  }
  return (foreground + 16 * background) & 0xFF;
}

}  // namespace kv
