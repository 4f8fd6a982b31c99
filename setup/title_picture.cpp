// The title picture, drawn once from rows of text.
#include "setup/title_picture.h"

#include <array>
#include <string>

#include "platform/build_info.h"
#include "platform/video.h"

namespace kv {

namespace {

// The large letters, row by row; each row has its own colour.
constexpr const char32_t* kLetters[5] = {
    U"╦   ╔═  ╔═════  ╦       ╦    ╦  ╔════╗  ╔╗   ╦  ╔═════",
    U"║ ╔═╝   ║       ║       ║    ║  ║    ║  ║╚╗  ║  ║     ",
    U"╠═╣     ╠════   ║       ╚╗  ╔╝  ╠════╣  ║ ╚╗ ║  ╠════ ",
    U"║ ╚═╗   ║       ║        ╚╗╔╝   ║    ║  ║  ╚╗║  ║     ",
    U"╩   ╚═  ╚═════  ╚═════    ╚╝    ╩    ╩  ╩   ╚╝  ╚═════",
};
constexpr uint8_t kLetterColours[5] = {12, 14, 10, 11, 9};
// The other rows are placed from this one: rules on rows 3 and 11, letters on 5 to 9, the version
// on 13 and the last text on 15.
constexpr int kLetterTop = 5;  // 0-based row of the first letter row
constexpr int kRuleColour = 3;

// Printable ASCII keeps its code. Other glyphs are looked up by trying all 256 codes in
// Cp437ToUnicode, and one without a match becomes '?'.
uint8_t Cp437Of(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<uint8_t>(glyph);
  for (int ch = 0; ch < 256; ++ch) {
    if (Cp437ToUnicode(static_cast<uint8_t>(ch)) == glyph) return static_cast<uint8_t>(ch);
  }
  return '?';
}

void Put(std::array<uint8_t, kPictureBytes>& cells, int row, int col, const std::u32string& text,
         uint8_t attr) {
  // Text is cut at the right edge, so it cannot run on into the next row.
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) < kScreenCols; ++i) {
    // Two bytes a cell: row 5, column 3 starts at 2 * (5 * 80 + 3) = 806.
    size_t at = static_cast<size_t>(2 * (row * kScreenCols + col + static_cast<int>(i)));
    cells[at] = Cp437Of(text[i]);
    cells[at + 1] = attr;
  }
}

void PutCentred(std::array<uint8_t, kPictureBytes>& cells, int row, const std::u32string& text,
                uint8_t attr) {
  // The text must fit in 80 columns, so that the start column is not negative. The 74-character
  // rule starts at column 3.
  Put(cells, row, (kScreenCols - static_cast<int>(text.size())) / 2, text, attr);
}

std::array<uint8_t, kPictureBytes> Draw() {
  std::array<uint8_t, kPictureBytes> cells{};
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  const std::u32string rule(72, U'═');
  PutCentred(cells, kLetterTop - 2, U"╒" + rule + U"╕", kRuleColour);
  for (int r = 0; r < 5; ++r) PutCentred(cells, kLetterTop + r, kLetters[r], kLetterColours[r]);
  PutCentred(cells, kLetterTop + 6, U"╘" + rule + U"╛", kRuleColour);
  const std::string version = kVersion;
  // Each byte of kVersion is widened to one glyph, which suits plain ASCII text.
  PutCentred(cells, kLetterTop + 8, U"Version " + std::u32string(version.begin(), version.end()), 15);
  PutCentred(cells, kLetterTop + 10, U"The bank for on-line minutes and download kilobytes", 7);
  return cells;
}

}  // namespace

const uint8_t* TitlePicture() {
  // Drawn at the first call and kept, so later calls return the same pointer and callers must not
  // free it.
  static const std::array<uint8_t, kPictureBytes> picture = Draw();
  return picture.data();
}

}  // namespace kv
