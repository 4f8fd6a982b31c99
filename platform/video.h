// The local screen's video memory: an 80 x 25 page of cells, each one code
// page 437 character and one PC text attribute (foreground in bits 0-3,
// background in bits 4-6, blink in bit 7), plus the hardware cursor.
//
// The window driver writes the cells; the console presenter paints them
// onto the terminal. Nothing else touches the page.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace kv {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

struct VideoCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

using VideoRow = VideoCell[kScreenCols];

// The rows are kept in an order of their own, so that a window scrolls by
// moving the row numbers instead of the cells: read and write the page's
// rows through Row.
static_assert(kScreenRows == 25, "the rows' first order below names every row");

// While the window driver holds lines back from the page (local_screen.h),
// this writes them in; nullptr when the page is up to date. Row calls it
// first, so that every reader of the page sees every line written.
extern void (*gVideoSettle)();

struct VideoPage {
  VideoRow slots[kScreenRows];
  uint8_t order[kScreenRows] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  int cursorRow = 0;  // 0-based
  int cursorCol = 0;  // 0-based
  bool cursorVisible = true;

  VideoPage() = default;
  // A copy holds every line written, held back or not.
  VideoPage(const VideoPage& other) { *this = other; }
  VideoPage& operator=(const VideoPage& other) {
    if (gVideoSettle != nullptr) gVideoSettle();
    std::memcpy(slots, other.slots, sizeof slots);
    std::memcpy(order, other.order, sizeof order);
    cursorRow = other.cursorRow;
    cursorCol = other.cursorCol;
    cursorVisible = other.cursorVisible;
    return *this;
  }

  // The cells of a 0-based screen row, every line written in.
  VideoRow& Row(int row) {
    if (gVideoSettle != nullptr) [[unlikely]] gVideoSettle();
    return slots[order[row]];
  }
  const VideoRow& Row(int row) const {
    if (gVideoSettle != nullptr) [[unlikely]] gVideoSettle();
    return slots[order[row]];
  }
  // The cells as they stand, for the window driver, which writes in what
  // it holds back itself.
  VideoRow& StoredRow(int row) { return slots[order[row]]; }
};

extern VideoPage gVideo;

// Blanks the page in attribute 07h and homes the cursor (what was held
// back is written in first, then blanked with the rest).
void VideoReset();
// Moves screen rows top+1..bottom (0-based) up one: the row that was at the
// top comes out at the bottom, its cells as they were, for the caller to
// blank. The cells themselves do not move.
void VideoRotateUp(int top, int bottom);
// The characters of one 0-based row, trailing blanks kept (80 bytes, CP437).
std::string VideoRowText(int row);
// The Unicode code point that shows a code page 437 character.
char32_t Cp437ToUnicode(uint8_t ch);
// Appends a character of the Basic Multilingual Plane to out as UTF-8.
void AppendUtf8(char32_t u, std::string& out);
// A printable ASCII stand-in for a code page 437 character, for terminals
// that cannot show Unicode: lines become "-", "|" and "+", shades and
// blocks "#", accented letters their plain letter.
char Cp437Ascii(uint8_t ch);
// For the line-drawing and block characters (176-223), the letter that
// names the terminal's own line-drawing glyph in its alternate character
// set ("q" a horizontal line, "l" a top-left corner ...); 0 for others.
char Cp437LineDrawing(uint8_t ch);

}  // namespace kv
