// The local screen's video memory: an 80 x 25 page of cells, each one code
// page 437 character and one PC text attribute (foreground in bits 0-3,
// background in bits 4-6, blink in bit 7), plus the hardware cursor.
//
// The window driver writes the cells; the console presenter paints them
// onto the terminal. Nothing else touches the page.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

struct VideoCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

struct VideoPage {
  VideoCell cells[kScreenRows][kScreenCols];
  int cursorRow = 0;  // 0-based
  int cursorCol = 0;  // 0-based
  bool cursorVisible = true;
};

extern VideoPage gVideo;

// Blanks the page in attribute 07h and homes the cursor.
void VideoReset();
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
