// The video page and the code page 437 glyphs shown for its characters.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <set>

namespace kv {
namespace {

TEST(Cp437Test, GlyphsOfTheDifferentRanges) {
  struct {
    uint8_t ch;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x07, U'•'}, {0x0D, U'♪'},
      {0x10, U'►'}, {0x13, U'‼'}, {0x14, U'¶'}, {0x15, U'§'}, {0x1B, U'←'}, {0x1F, U'▼'},
      {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'},
      {0x9F, U'ƒ'}, {0xA9, U'⌐'}, {0xB0, U'░'}, {0xB3, U'│'}, {0xBA, U'║'}, {0xC4, U'─'},
      {0xC9, U'╔'}, {0xCD, U'═'}, {0xDA, U'┌'}, {0xDB, U'█'}, {0xDF, U'▀'}, {0xE1, U'ß'},
      {0xE6, U'µ'}, {0xEE, U'ε'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(c.ch)), static_cast<uint32_t>(c.glyph))
        << "character " << int{c.ch};
  }
}

TEST(Cp437Test, EveryCharacterShowsItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  // Starts at 1 because character 0 shows a space, as 0x20 does, and would count as a repeat.
  for (int ch = 1; ch < 256; ++ch) {
    char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(ch));
    // Rules out the control codes below 0x20, DEL and 0x80 to 0x9F. The no-break space of
    // character 0xFF is U+00A0, just past that range, so it passes and also stays distinct from
    // the plain space.
    EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0))
        << "character " << ch << " shows a control code";
    EXPECT_TRUE(seen.insert(glyph).second) << "character " << ch << " repeats a glyph";
  }
}

// Without a Unicode locale every character still shows something: a
// printable ASCII stand-in, or the terminal's own line drawing.
TEST(Cp437Test, StandInsWithoutUnicode) {
  for (int ch = 0; ch < 256; ++ch) {
    char a = Cp437Ascii(static_cast<uint8_t>(ch));
    EXPECT_TRUE(a >= 32 && a < 127) << ch;
  }
  struct Case {
    uint8_t ch;
    char ascii, line;
  };
  const Case cases[] = {{'A', 'A', 0},    {0x81, 'u', 0},   {0xC4, '-', 'q'}, {0xCD, '-', 'q'},
                        {0xBA, '|', 'x'}, {0xC9, '+', 'l'}, {0xBC, '+', 'j'}, {0xCE, '+', 'n'},
                        {0xB0, '#', 'a'}, {0xDB, '#', '0'}, {0xFE, '#', 0},   {0x01, 'o', 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437Ascii(c.ch), c.ascii) << int{c.ch};
    EXPECT_EQ(Cp437LineDrawing(c.ch), c.line) << int{c.ch};
  }
}

TEST(VideoTest, ResetBlanksThePageAndHomesTheCursor) {
  gVideo.Row(3)[5] = VideoCell{'Z', 0x1E};
  gVideo.Row(24)[79] = VideoCell{'Q', 0x4F};
  gVideo.cursorRow = 10;
  gVideo.cursorCol = 20;
  gVideo.cursorVisible = false;
  VideoReset();
  for (int r = 0; r < kScreenRows; ++r) {
    ASSERT_EQ(VideoRowText(r), std::string(80, ' '));
    for (int c = 0; c < kScreenCols; ++c) ASSERT_EQ(gVideo.Row(r)[c].attr, 0x07);
  }
  EXPECT_EQ(gVideo.cursorRow, 0);
  EXPECT_EQ(gVideo.cursorCol, 0);
  EXPECT_TRUE(gVideo.cursorVisible);
}

// A scroll moves row numbers: every row between the edges moves up one,
// the top one comes out at the bottom with its cells, the rest stay; a
// reset puts the rows back in their own order.
TEST(VideoTest, RotatingRowsMovesThemUpAndResetPutsThemBack) {
  VideoReset();
  for (int r = 0; r < kScreenRows; ++r) gVideo.Row(r)[0].ch = static_cast<uint8_t>('A' + r);
  auto firsts = [] {
    std::string text;
    for (int r = 0; r < kScreenRows; ++r) text.push_back(VideoRowText(r)[0]);
    return text;
  };
  VideoRotateUp(2, 5);
  EXPECT_EQ(firsts(), "ABDEFCGHIJKLMNOPQRSTUVWXY");
  VideoRotateUp(0, 24);
  VideoRotateUp(0, 24);
  EXPECT_EQ(firsts(), "DEFCGHIJKLMNOPQRSTUVWXYAB");
  VideoRotateUp(7, 7);  // a single row stays
  EXPECT_EQ(firsts(), "DEFCGHIJKLMNOPQRSTUVWXYAB");
  // 25 turns of the whole page are where it started.
  for (int i = 0; i < kScreenRows; ++i) VideoRotateUp(0, 24);
  EXPECT_EQ(firsts(), "DEFCGHIJKLMNOPQRSTUVWXYAB");

  VideoReset();
  gVideo.Row(3)[0].ch = 'x';
  EXPECT_EQ(gVideo.slots[3][0].ch, 'x');
  EXPECT_EQ(firsts(), "   x                     ");
}

TEST(VideoTest, RowTextKeepsEveryByteOfTheRow) {
  VideoReset();
  gVideo.Row(24)[0].ch = 0xC9;
  gVideo.Row(24)[79].ch = 0x00;
  std::string row = VideoRowText(24);
  ASSERT_EQ(row.size(), 80u);
  EXPECT_EQ(static_cast<uint8_t>(row[0]), 0xC9);
  EXPECT_EQ(row[79], '\0');
  EXPECT_EQ(row.substr(1, 78), std::string(78, ' '));
}

}  // namespace
}  // namespace kv
