// The window driver seen through the video page: what each byte and
// sequence leaves in the cells, the cursor and the attribute.
#include "driver/local_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/fake_platform.h"
#include "platform/video.h"

namespace kv {
namespace {

// Row text (1-based row) with trailing blanks removed.
std::string Row(int row) {
  std::string text = VideoRowText(row - 1);
  // On a blank row find_last_not_of returns npos; npos + 1 wraps to 0, so erase empties the text
  // and the row compares equal to "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

uint8_t AttrAt(int row, int col) { return gVideo.Row(row - 1)[col - 1].attr; }

// True when two pages show the same cells on every screen row, however
// their rows are stored.
bool SameCells(const VideoPage& a, const VideoPage& b) {
  for (int r = 0; r < kScreenRows; ++r) {
    if (std::memcmp(a.Row(r), b.Row(r), sizeof(VideoRow)) != 0) return false;
  }
  return true;
}

struct Cursor {
  int row, col;
};

// Positions count from 1 on the whole screen, not within the window, so home in window 2 reads as
// row 24, column 1.
Cursor WindowCursor(int window) {
  Cursor c{0, 0};
  WinGetCursor(window, c.row, c.col);
  return c;
}

int WindowAttr(int window) {
  int attr = -1;
  WinGetAttr(window, attr);
  return attr;
}

// The door's layout: the caller's window over rows 1-23, the status window
// over rows 24-25, both interpreting ANSI.
class LocalScreenTest : public testing::Test {
 protected:
  // The order matters: WinAnsiOn answers -11 until the window is defined, and defining it again
  // drops the interpreter. The split test calls this directly to get back to the same starting
  // page.
  void SetUp() override {
    FakeReset();
    WinReset();
    ASSERT_EQ(WinDefine(1, 0, 1, 1, 23, 80), 0);
    ASSERT_EQ(WinDefine(2, 0, 24, 1, 25, 80), 0);
    ASSERT_EQ(WinAnsiOn(1), 0);
    ASSERT_EQ(WinAnsiOn(2), 0);
  }
};

// One row of a table: bytes written to window 1 from its home position,
// then the text of one screen row, the window cursor and attribute.
struct WriteCase {
  const char* name;
  std::string input;
  int row;  // screen row whose text is checked
  std::string text;
  Cursor cursor;
  int attr;
};

// Each case starts on a blank page with window 1 freshly defined, so a colour, word wrap or saved
// position cannot leak into the next. Window 2 stays undefined here.
void RunCases(const std::vector<WriteCase>& cases) {
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeReset();
    WinReset();
    WinDefine(1, 0, 1, 1, 23, 80);
    WinAnsiOn(1);
    ASSERT_EQ(WinWrite(1, c.input), 0);
    EXPECT_EQ(Row(c.row), c.text);
    Cursor got = WindowCursor(1);
    EXPECT_EQ(got.row, c.cursor.row);
    EXPECT_EQ(got.col, c.cursor.col);
    EXPECT_EQ(WindowAttr(1), c.attr);
    // The video page counts from 0, and its cursor must have followed the window's by the time
    // WinWrite returns.
    EXPECT_EQ(gVideo.cursorRow, got.row - 1);
    EXPECT_EQ(gVideo.cursorCol, got.col - 1);
  }
}

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// The x itself advances the cursor. In "C and D", 5C goes from column 1 to 6, 2D back to 4, and x
// lands there and leaves 5. Of two parameters the last is the count: 1;4A climbs from row 10 to 6.
TEST_F(LocalScreenTest, CursorMoves) {
  RunCases({
      {"H to row;col", "\033[5;10Hx", 5, "         x", {5, 11}, 0x07},
      {"f as H", "\033[3;2fx", 3, " x", {3, 3}, 0x07},
      {"H alone homes", "abc\033[Hx", 1, "xbc", {1, 2}, 0x07},
      {"H missing row", "\033[;5Hx", 1, "    x", {1, 6}, 0x07},
      {"H clamped into window", "\033[99;99H", 1, "", {23, 80}, 0x07},
      {"A up", "\033[10;10H\033[3Ax", 7, "         x", {7, 11}, 0x07},
      {"A stops at top", "\033[5Ax", 1, "x", {1, 2}, 0x07},
      {"B stops at bottom", "\033[99Bx", 23, "x", {23, 2}, 0x07},
      {"B without count moves one", "\033[Bx", 2, "x", {2, 2}, 0x07},
      {"C and D", "\033[5C\033[2Dx", 1, "   x", {1, 5}, 0x07},
      {"C 0 taken as 1", "\033[0Cx", 1, " x", {1, 3}, 0x07},
      {"C stops at right edge", "\033[200C", 1, "", {1, 80}, 0x07},
      {"D stops at left edge", "ab\033[9Dx", 1, "xb", {1, 2}, 0x07},
      {"count uses the last parameter", "\033[10;10H\033[1;4Ax", 6, "         x", {6, 11}, 0x07},
  });
}

// The attribute holds blink in 0x80, background in 0x70, bright in 0x08 and foreground in 0x07. So
// 1;33;44 gives 0x1E, and reverse swaps the two three-bit colours but leaves the other bits: 0x69.
// ANSI numbers red 1 and blue 4, the attribute the other way round, hence 31 becomes 4 and 34
// becomes 1.
TEST_F(LocalScreenTest, Colours) {
  RunCases({
      {"bright yellow on blue", "\033[1;33;44m", 1, "", {1, 1}, 0x1E},
      {"reverse keeps bright", "\033[1;33;44m\033[7m", 1, "", {1, 1}, 0x69},
      {"reverse keeps blink", "\033[5;31m\033[7m", 1, "", {1, 1}, 0xC0},
      {"0 resets", "\033[1;33;44m\033[0m", 1, "", {1, 1}, 0x07},
      {"no parameter resets", "\033[1;33;44m\033[m", 1, "", {1, 1}, 0x07},
      {"2 clears bright", "\033[1;36m\033[2m", 1, "", {1, 1}, 0x03},
      {"4 blue foreground keeps bright", "\033[1m\033[4m", 1, "", {1, 1}, 0x09},
      {"5 blink", "\033[5m", 1, "", {1, 1}, 0x87},
      {"8 hidden", "\033[8m", 1, "", {1, 1}, 0x00},
      {"30 black", "\033[30m", 1, "", {1, 1}, 0x00},
      {"31 red", "\033[31m", 1, "", {1, 1}, 0x04},
      {"32 green", "\033[32m", 1, "", {1, 1}, 0x02},
      {"33 brown", "\033[33m", 1, "", {1, 1}, 0x06},
      {"34 blue", "\033[34m", 1, "", {1, 1}, 0x01},
      {"35 magenta", "\033[35m", 1, "", {1, 1}, 0x05},
      {"36 cyan", "\033[36m", 1, "", {1, 1}, 0x03},
      {"37 white", "\033[37m", 1, "", {1, 1}, 0x07},
      {"41 red background", "\033[41m", 1, "", {1, 1}, 0x47},
      {"46 cyan background keeps blink", "\033[5m\033[46m", 1, "", {1, 1}, 0xB7},
      {"in order", "\033[31;1;0;32m", 1, "", {1, 1}, 0x02},
      {"unknown numbers ignored", "\033[99;38;48;3m", 1, "", {1, 1}, 0x07},
  });
}

// After abcdef the cursor is in column 7; 3D takes it to 4, and K blanks from there on, its own
// cell included. A J whose parameter is not 2 erases nothing: the letter is stored like text and
// the parameter is lost.
TEST_F(LocalScreenTest, EraseSequences) {
  RunCases({
      {"K erases to the edge, cursor stays", "abcdef\033[3D\033[K", 1, "abc", {1, 4}, 0x07},
      {"2J clears and homes", "abc\033[5;5Hdef\033[2J", 1, "", {1, 1}, 0x07},
      {"J without 2 is shown", "ab\033[Jc", 1, "abJc", {1, 5}, 0x07},
      {"0J is shown", "\033[0J", 1, "J", {1, 2}, 0x07},
      {"1J is shown", "\033[1J", 1, "J", {1, 2}, 0x07},
  });
}

// Restoring brings back the place, not its contents: in the second case Q overwrites the x at row
// 3, column 7, and yz stay. Without an earlier s, the saved place is the window's home.
TEST_F(LocalScreenTest, SaveAndRestore) {
  RunCases({
      {"u returns to s", "ab\033[s\033[5;5Hx\033[uy", 1, "aby", {1, 4}, 0x07},
      {"s position survives writes", "\033[3;7H\033[sxyz\r\n\033[uQ", 3, "      Qyz", {3, 8}, 0x07},
      {"u without s goes home", "abc\033[uX", 1, "Xbc", {1, 2}, 0x07},
  });
}

TEST_F(LocalScreenTest, WrapAndScroll) {
  // The word starts in column 78, so abc fits on the row and defg does not. With wrapping on, abc
  // is lifted to the next row, its old cells are blanked and defg follows; with it off, row 2
  // holds just defg.
  std::string longWord = Repeat('x', 76) + " abcdefg";
  // A full row moves the cursor on at once, not when the next character comes, so 80 characters in
  // row 23 already scroll. A row without a blank breaks at the edge: 83 z leave three on row 2.
  // The ? is handed back as an unknown final, so the 7h after it is plain text.
  RunCases({
      {"85 characters: 80 then 5", Repeat('a', 85), 2, "aaaaa", {2, 6}, 0x07},
      {"full row moves the cursor on", Repeat('a', 80), 1, Repeat('a', 80), {2, 1}, 0x07},
      {"full bottom row scrolls", "\033[23;1H" + Repeat('y', 80), 22, Repeat('y', 80), {23, 1}, 0x07},
      {"word wrap carries the word", "\033[7h" + longWord, 2, "abcdefg", {2, 8}, 0x07},
      {"word wrap blanks the old place", "\033[7h" + longWord, 1, Repeat('x', 76), {2, 8}, 0x07},
      {"word wrap with = prefix", "\033[=7h" + longWord, 2, "abcdefg", {2, 8}, 0x07},
      {"word wrap at the bottom scrolls", "\033[7h\033[23;1H" + longWord, 22, Repeat('x', 76), {23, 8},
       0x07},
      {"word wrap, no blank in the row", "\033[7h" + Repeat('z', 83), 2, "zzz", {2, 4}, 0x07},
      {"word wrap, space at the edge", "\033[7h" + Repeat('w', 79) + " q", 2, "q", {2, 2}, 0x07},
      {"l turns word wrap off", "\033[7h\033[l" + longWord, 2, "defg", {2, 5}, 0x07},
      {"h with other parameter is shown", "\033[3h", 1, "h", {1, 2}, 0x07},
      {"unknown final is shown", "\033[5Z", 1, "Z", {1, 2}, 0x07},
      {"private marker ends the sequence", "\033[?7h", 1, "?7h", {1, 4}, 0x07},
  });
}

// Tab stops lie at columns 9, 17 and so on; from column 75 the next would be 81, past the edge, so
// the tab starts a new row. A carriage return within a sequence goes to column 1 without ending
// it, and 3C then leads to column 4. The last case passes its length because the text contains a
// NUL.
TEST_F(LocalScreenTest, ControlCharacters) {
  RunCases({
      {"CR to left edge", "abc\rX", 1, "Xbc", {1, 2}, 0x07},
      {"BS does not erase", "abc\b\bX", 1, "aXc", {1, 3}, 0x07},
      {"BS stops at left edge", "\bX", 1, "X", {1, 2}, 0x07},
      {"TAB to next stop", "a\tb", 1, "a       b", {1, 10}, 0x07},
      {"TAB from a stop", "\t\tb", 1, Repeat(' ', 16) + "b", {1, 18}, 0x07},
      {"TAB past right edge starts a line", "\033[1;75H\tX", 2, "X", {2, 2}, 0x07},
      {"LF keeps the column", "ab\ncd", 2, "  cd", {2, 5}, 0x07},
      {"FF clears and homes", "abc\n\fX", 1, "X", {1, 2}, 0x07},
      {"ESC without [ is dropped", "\033X", 1, "X", {1, 2}, 0x07},
      {"control bytes inside a sequence act", "ab\033[\r3Cx", 1, "ab x", {1, 5}, 0x07},
      {"other low bytes are stored", std::string("a\x01\x00\x0b\x0e", 5), 1,
       std::string("a\x01\x00\x0b\x0e", 5), {1, 6}, 0x07},
  });
}

TEST_F(LocalScreenTest, BellBeepsTwiceAndStoresNothing) {
  ASSERT_EQ(WinWrite(1, "a\ab"), 0);
  EXPECT_EQ(FakeBeeps(), 2);
  EXPECT_EQ(Row(1), "ab");
}

TEST_F(LocalScreenTest, StoredCharactersAndErasedCellsCarryTheAttribute) {
  // 1;44 on top of the reset 0x07 gives 0x1F, and K fills columns 4 to 80 with it though no
  // character is written there. Row 2 keeps 0x07, so the erase ends with the row.
  WinWrite(1, "\033[1;33;44mAB\033[0mC\033[1;44m\033[K");
  EXPECT_EQ(AttrAt(1, 1), 0x1E);
  EXPECT_EQ(AttrAt(1, 2), 0x1E);
  EXPECT_EQ(AttrAt(1, 3), 0x07);
  EXPECT_EQ(AttrAt(1, 4), 0x1F);
  EXPECT_EQ(AttrAt(1, 80), 0x1F);
  EXPECT_EQ(AttrAt(2, 1), 0x07);
}

// Long runs of printable bytes, code page 437's upper half among them, are
// stored many at a time: each byte lands in its own cell with the
// attribute, and a control byte anywhere in the run stops the run there.
TEST_F(LocalScreenTest, LongRunsStopAtTheFirstControlByte) {
  std::string pattern;
  for (int i = 0; pattern.size() < 79; ++i) pattern.push_back(static_cast<char>(32 + (i * 37) % 224));
  for (int length : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 24, 25, 31, 32, 33, 48, 79}) {
    SCOPED_TRACE(length);
    WinSetAttr(1, 0x07);
    WinClear(1);
    WinSetAttr(1, 0x1E);
    // The backspace takes the cursor back over the last byte of the run.
    WinWrite(1, pattern.substr(0, static_cast<size_t>(length)) + "\bZ");
    std::string expected = pattern.substr(0, static_cast<size_t>(length - 1)) + "Z";
    EXPECT_EQ(Row(1).substr(0, expected.size()), expected);
    for (int col = 1; col <= length; ++col) EXPECT_EQ(AttrAt(1, col), 0x1E) << col;
    EXPECT_EQ(AttrAt(1, length + 1), 0x07);
    EXPECT_EQ(WindowCursor(1).col, length + 1);
  }
}

TEST_F(LocalScreenTest, PlainWriterStoresEscape) {
  WinDefine(1, 0, 1, 1, 23, 80);  // a fresh definition has no interpreter
  WinWrite(1, "\033[1mA");
  EXPECT_EQ(Row(1), "\033[1mA");
  EXPECT_EQ(WindowAttr(1), 0x07);
}

TEST_F(LocalScreenTest, LineFeedOnStatusBottomScrollsOnlyTheStatusRows) {
  WinWrite(1, "\033[23;1Hcaller");
  WinWrite(2, "first\r\nsecond\r\nthird");
  EXPECT_EQ(Row(23), "caller");
  EXPECT_EQ(Row(24), "second");
  EXPECT_EQ(Row(25), "third");
  EXPECT_EQ(WindowCursor(2).row, 25);
}

TEST_F(LocalScreenTest, ScrollingTheCallerWindowLeavesTheStatusRows) {
  WinWrite(2, "status");
  WinSetAttr(1, 0x1F);
  // The first line feed keeps the column, so it leads to row 2, column 4. Of the 22 that follow,
  // 21 reach row 23 and the last scrolls once, taking top off the page; last then starts in column
  // 4.
  WinWrite(1, "top\n" + Repeat('\n', 22) + "last");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(23), "   last");
  EXPECT_EQ(AttrAt(23, 80), 0x1F);  // the new line takes the window attribute
  EXPECT_EQ(Row(24), "status");
}

// Many more lines than the window holds, each line's rows scrolled away in
// turn: the last 22 show in order, in their colours, under a blank bottom
// row in the window's attribute, and the status rows keep theirs.
TEST_F(LocalScreenTest, ALongDisplayLeavesItsLastLinesInOrder) {
  WinWrite(2, "status\r\nline two");
  for (int line = 1; line <= 100; ++line) {
    WinSetAttr(1, line % 16);
    WinWrite(1, "line " + std::to_string(line) + "\r\n");
  }
  for (int row = 1; row <= 22; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Row(row), "line " + std::to_string(78 + row));
    EXPECT_EQ(AttrAt(row, 1), (78 + row) % 16);
  }
  EXPECT_EQ(Row(23), "");
  EXPECT_EQ(AttrAt(23, 1), 100 % 16);
  EXPECT_EQ(Row(24), "status");
  EXPECT_EQ(Row(25), "line two");
  EXPECT_EQ(WindowCursor(1).row, 23);
}

TEST_F(LocalScreenTest, ClearingAWindowLeavesTheOther) {
  WinWrite(1, "caller");
  WinWrite(2, "status\r\nline two");
  WinWrite(1, "\033[2J");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(24), "status");
  WinWrite(2, "\033[2J");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(WindowCursor(2).row, 24);
}

TEST_F(LocalScreenTest, WindowsKeepSeparateStates) {
  WinWrite(1, "\033[31m\033[1;");  // window 1 stops inside a sequence
  WinWrite(2, "\033[7h\033[32mX");
  EXPECT_EQ(WindowAttr(1), 0x04);
  EXPECT_EQ(WindowAttr(2), 0x02);
  // Completes the sequence left open above as 1;44 on red: 0x04 with bright 0x08 and blue
  // background 0x10 is 0x1C. Window 2 ran whole sequences in between without disturbing it.
  WinWrite(1, "44mY");
  EXPECT_EQ(WindowAttr(1), 0x1C);
  EXPECT_EQ(Row(1), "Y");
  EXPECT_EQ(Row(24), "X");
}

TEST_F(LocalScreenTest, InnerWindowClipsEverything) {
  ASSERT_EQ(WinDefine(1, 0, 5, 11, 7, 20), 0);
  WinAnsiOn(1);
  // The window is ten columns wide: A to J fill row 5, K to N start row 6. The first tab stays in
  // that row, the second passes column 20 and starts row 7, where Q lands.
  WinWrite(1, "\033[2J\033[1;1HABCDEFGHIJKLMN\033[K\t\tQ");
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Row(5), "          ABCDEFGHIJ");
  EXPECT_EQ(Row(6), "          KLMN");
  EXPECT_EQ(Row(7), "          Q");
  EXPECT_EQ(Row(8), "");
  WinWrite(1, "\033[99C\033[99B");
  EXPECT_EQ(WindowCursor(1).row, 7);
  EXPECT_EQ(WindowCursor(1).col, 20);
}

TEST_F(LocalScreenTest, SequenceSplitAcrossWritesActsAsWhole) {
  const std::string text = "ab\033[1;33;44mC\033[3;12HD\033[sE\033[7h\033[uF\033[2DG";
  WinWrite(1, text);
  const VideoPage whole = gVideo;
  const int wholeAttr = WindowAttr(1);
  for (size_t split = 0; split <= text.size(); ++split) {
    SCOPED_TRACE(split);
    SetUp();
    WinWrite(1, text.substr(0, split));
    WinWrite(1, text.substr(split));
    ASSERT_TRUE(SameCells(gVideo, whole));
    ASSERT_EQ(gVideo.cursorRow, whole.cursorRow);
    ASSERT_EQ(gVideo.cursorCol, whole.cursorCol);
    ASSERT_EQ(WindowAttr(1), wholeAttr);
  }
}

TEST_F(LocalScreenTest, LocateClampsIntoTheWindow) {
  // A position outside the window is moved to the nearest edge instead of being refused, so the
  // status is still 0.
  ASSERT_EQ(WinLocate(1, 30, 90), 0);
  EXPECT_EQ(WindowCursor(1).row, 23);
  EXPECT_EQ(WindowCursor(1).col, 80);
  EXPECT_EQ(gVideo.cursorRow, 22);
  EXPECT_EQ(gVideo.cursorCol, 79);
  ASSERT_EQ(WinLocate(2, 1, 0), 0);
  EXPECT_EQ(WindowCursor(2).row, 24);
  EXPECT_EQ(WindowCursor(2).col, 1);
}

TEST_F(LocalScreenTest, ClearFillsInTheWindowAttributeAndHomes) {
  WinWrite(2, "status");
  WinWrite(1, "\033[5;5Hxyz");
  ASSERT_EQ(WinSetAttr(1, 0x1F), 0);
  ASSERT_EQ(WinClear(1), 0);
  for (int r = 1; r <= 23; ++r) {
    ASSERT_EQ(Row(r), "");
    ASSERT_EQ(AttrAt(r, 1), 0x1F);
    ASSERT_EQ(AttrAt(r, 80), 0x1F);
  }
  EXPECT_EQ(AttrAt(24, 80), 0x07);
  EXPECT_EQ(Row(24), "status");
  EXPECT_EQ(WindowCursor(1).row, 1);
  EXPECT_EQ(WindowCursor(1).col, 1);
}

TEST_F(LocalScreenTest, DefineResetsTheWindow) {
  WinWrite(1, "\033[1;31m\033[7h\033[5;5H\033[1;");
  ASSERT_EQ(WinDefine(1, 0, 3, 5, 10, 60), 0);
  EXPECT_EQ(WindowCursor(1).row, 3);
  EXPECT_EQ(WindowCursor(1).col, 5);
  EXPECT_EQ(WindowAttr(1), 0x07);
  WinWrite(1, "\033[1mA");  // plain writer again: the sequence is shown
  EXPECT_EQ(Row(3), "    \033[1mA");
}

TEST_F(LocalScreenTest, ShowCursorSetsTheHardwareCursor) {
  WinShowCursor(false);
  EXPECT_FALSE(gVideo.cursorVisible);
  WinShowCursor(true);
  EXPECT_TRUE(gVideo.cursorVisible);
}

TEST_F(LocalScreenTest, StatusesAndRefusalsChangeNothing) {
  const VideoPage before = gVideo;
  int row = 0, col = 0, attr = 0;
  for (int bad : {0, 3, -1}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(WinDefine(bad, 0, 1, 1, 25, 80), -1);
    EXPECT_EQ(WinAnsiOn(bad), -1);
    EXPECT_EQ(WinWrite(bad, "x"), -1);
    EXPECT_EQ(WinLocate(bad, 1, 1), -1);
    EXPECT_EQ(WinGetCursor(bad, row, col), -1);
    EXPECT_EQ(WinSetAttr(bad, 0x1F), -1);
    EXPECT_EQ(WinGetAttr(bad, attr), -1);
    EXPECT_EQ(WinClear(bad), -1);
  }
  EXPECT_EQ(WinDefine(1, 4, 1, 1, 23, 80), -10);
  EXPECT_EQ(WinDefine(1, 3, 1, 1, 23, 80), 0);

  WinReset();
  EXPECT_EQ(WinAnsiOn(1), -11);
  EXPECT_EQ(WinWrite(1, "x"), -11);
  EXPECT_EQ(WinLocate(2, 1, 1), -11);
  EXPECT_EQ(WinGetCursor(1, row, col), -11);
  EXPECT_EQ(WinSetAttr(2, 0x1F), -11);
  EXPECT_EQ(WinGetAttr(1, attr), -11);
  EXPECT_EQ(WinClear(2), -11);
  EXPECT_TRUE(SameCells(gVideo, before));
  EXPECT_EQ(gVideo.cursorRow, before.cursorRow);
  EXPECT_EQ(gVideo.cursorCol, before.cursorCol);
}

// Foregrounds 16 to 31 stand for the colour less 16, blinking, and blink is the top bit of the
// background half: 20 on 1 is 0x04 + 0x10 + 0x80 = 0x94.
TEST(MakeAttrTest, BlinkingForegroundsMoveIntoTheBackground) {
  struct {
    int fg, bg, attr;
  } cases[] = {{20, 1, 0x94}, {7, 0, 0x07}, {15, 1, 0x1F}, {14, 4, 0x4E}, {16, 0, 0x80}, {31, 7, 0xFF}};
  for (const auto& c : cases) EXPECT_EQ(MakeAttr(c.fg, c.bg), c.attr) << c.fg << "," << c.bg;
}

// Random bytes, weighted toward the ones that make sequences, must never
// move the cursor out of a window nor touch a cell outside it: in a window
// narrower than the screen (its cells copied as it scrolls) and in one as
// wide as the screen (its rows changing places).
TEST_F(LocalScreenTest, RandomBytesStayInsideTheWindow) {
  struct Box {
    int top, left, bottom, right;
  } boxes[] = {{6, 12, 14, 50}, {6, 1, 14, 80}};
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.left);
    SetUp();
    ASSERT_EQ(WinDefine(1, 0, box.top, box.left, box.bottom, box.right), 0);
    WinAnsiOn(1);
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) {
        // Every cell different, so a cell copied from elsewhere shows.
        gVideo.Row(r)[c] = VideoCell{static_cast<uint8_t>('!' + (r * 7 + c) % 90),
                                     static_cast<uint8_t>(r * kScreenCols + c)};
      }
    }
    const VideoPage outside = gVideo;
    const std::string favoured = "\033[;0123456789=ABCDHfsuJKhlm\r\n\b\t\f 7";
    std::mt19937 rng(20260114);
    for (int round = 0; round < 4000; ++round) {
      std::string chunk;
      int length = static_cast<int>(rng() % 40);
      for (int i = 0; i < length; ++i) {
        if (rng() % 3 == 0) {
          chunk.push_back(static_cast<char>(rng() % 256));
        } else {
          chunk.push_back(favoured[rng() % favoured.size()]);
        }
      }
      ASSERT_EQ(WinWrite(1, chunk), 0);
      Cursor c = WindowCursor(1);
      ASSERT_GE(c.row, box.top);
      ASSERT_LE(c.row, box.bottom);
      ASSERT_GE(c.col, box.left);
      ASSERT_LE(c.col, box.right);
      ASSERT_EQ(gVideo.cursorRow, c.row - 1);
      ASSERT_EQ(gVideo.cursorCol, c.col - 1);
    }
    for (int r = 1; r <= kScreenRows; ++r) {
      for (int c = 1; c <= kScreenCols; ++c) {
        if (r >= box.top && r <= box.bottom && c >= box.left && c <= box.right) continue;
        const VideoCell& got = gVideo.Row(r - 1)[c - 1];
        const VideoCell& want = outside.Row(r - 1)[c - 1];
        ASSERT_TRUE(got.ch == want.ch && got.attr == want.attr) << "row " << r << " col " << c;
      }
    }
  }
}

// A line in a writer's form of its own for WinWriteLine: each run is "|",
// its attribute in two hexadecimal digits ("--": as is) and its text.
size_t BarLineRuns(std::string_view line, WinRun* runs) {
  size_t count = 0;
  for (size_t i = 0; i < line.size();) {
    const std::string digits(line.substr(i + 1, 2));
    const size_t end = std::min(line.find('|', i + 3), line.size());
    runs[count++] = WinRun{line.substr(i + 3, end - i - 3), digits == "--" ? kWinAttrAsIs : std::stoi(digits, nullptr, 16)};
    i = end;
  }
  return count;
}

// A display's lines written as runs or as lines in their writer's form
// (which the driver may hold back from the page until it is read) leave
// the page, the cursors and the colours exactly as the same runs written
// one call at a time. Lines of every kind, mixed with the status window's
// writes, moves of the cursor, clears and reads of the page, in a window
// as wide as the screen and in one that is not.
TEST_F(LocalScreenTest, LinesWrittenAsRunsLeaveThePageAsWritesOneByOne) {
  enum class Way { kOneByOne, kRuns, kLines };
  struct Box {
    int top, left, bottom, right;
  } boxes[] = {{1, 1, 23, 80}, {3, 5, 9, 40}, {7, 1, 7, 80}};
  const std::string favoured = "abc xyz 0123456789@\xc4\xb3";
  const std::string odd = "\t\b\x1b[1;33m\x1b[2J\r\n\x07\x0c\x1b[5A";
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.left + box.right);
    // What each way leaves at every check: cells of every row, the
    // hardware cursor, window 1's cursor and attribute.
    auto run = [&](Way way) -> std::vector<std::string> {
      SetUp();
      WinDefine(1, 0, box.top, box.left, box.bottom, box.right);
      WinAnsiOn(1);
      std::mt19937 rng(20261231);
      std::vector<std::string> seen;
      const int width = box.right - box.left + 1;
      for (int step = 0; step < 3000; ++step) {
        const auto kind = rng() % 20;
        if (kind < 15) {
          // A line: runs of printable bytes in their colours, about as
          // long as the window is wide, a line end after most.
          std::vector<std::string> texts;
          std::vector<int> attrs;
          const int runs = 1 + static_cast<int>(rng() % 5);
          const int goal = width - 3 + static_cast<int>(rng() % 5);
          int length = 0;
          for (int i = 0; i < runs; ++i) {
            std::string text;
            const int n = i + 1 == runs ? std::max(0, goal - length) : static_cast<int>(rng() % (width / 2));
            for (int k = 0; k < n; ++k) text.push_back(favoured[rng() % favoured.size()]);
            if (rng() % 40 == 0) text.insert(text.size() / 2, 1, odd[rng() % odd.size()]);
            length += n;
            texts.push_back(text);
            attrs.push_back(rng() % 4 == 0 ? kWinAttrAsIs : static_cast<int>(rng() % 256));
          }
          const bool ended = rng() % 8 != 0;
          if (ended) texts.back() += "\r\n";
          // Half the time the runs lie in one text, codes between them, as
          // a display line's do (drawn for both ways, which must draw the
          // same numbers).
          std::string whole;
          const bool inOne = rng() % 2 == 0;
          std::vector<size_t> at;
          for (const std::string& text : texts) {
            const auto gap = rng() % 30;
            if (inOne && gap % 3 != 0) whole += gap == 1 ? std::string("@\t") : std::string("@X1E");
            at.push_back(whole.size());
            whole += text;
          }
          if (way == Way::kLines && ended) {
            // The same line in its writer's form, without its line end.
            std::string line;
            size_t shown = 0;
            int endAttr = kWinAttrAsIs;
            for (size_t i = 0; i < texts.size(); ++i) {
              char digits[3] = "--";
              if (attrs[i] != kWinAttrAsIs) std::snprintf(digits, sizeof digits, "%02X", attrs[i]);
              const std::string text = i + 1 == texts.size() ? texts[i].substr(0, texts[i].size() - 2) : texts[i];
              line += "|" + std::string(digits) + text;
              shown += text.size();
              if (attrs[i] != kWinAttrAsIs) endAttr = attrs[i];
            }
            EXPECT_EQ(WinWriteLine(1, line, shown, endAttr, BarLineRuns), 0);
          } else if (way != Way::kOneByOne) {
            std::vector<WinRun> pieces;
            for (size_t i = 0; i < texts.size(); ++i) {
              const std::string_view text = inOne ? std::string_view(whole).substr(at[i], texts[i].size()) : texts[i];
              pieces.push_back(WinRun{text, attrs[i]});
            }
            EXPECT_EQ(WinWriteRuns(1, pieces.data(), pieces.size()), 0);
          } else {
            for (size_t i = 0; i < texts.size(); ++i) {
              if (attrs[i] != kWinAttrAsIs) WinSetAttr(1, attrs[i]);
              EXPECT_EQ(WinWrite(1, texts[i]), 0);
            }
          }
        } else if (kind == 15) {
          WinWrite(2, "\r status " + std::to_string(step));
        } else if (kind == 16) {
          WinLocate(1, 1 + static_cast<int>(rng() % 25), 1 + static_cast<int>(rng() % 80));
        } else if (kind == 17 && rng() % 10 == 0) {
          WinClear(1);
        } else if (kind == 18) {
          WinSetAttr(1, static_cast<int>(rng() % 256));
        } else {
          seen.push_back(VideoRowText(static_cast<int>(rng() % kScreenRows)));
        }
        Cursor c = WindowCursor(1);
        seen.push_back(std::to_string(c.row) + "," + std::to_string(c.col) + "," + std::to_string(WindowAttr(1)) +
                       "," + std::to_string(gVideo.cursorRow) + "," + std::to_string(gVideo.cursorCol));
        if (step % 97 == 0 || step == 2999) {
          std::string cells;
          for (int r = 0; r < kScreenRows; ++r) {
            cells.append(reinterpret_cast<const char*>(gVideo.Row(r)), sizeof(VideoRow));
          }
          seen.push_back(cells);
        }
      }
      return seen;
    };
    const std::vector<std::string> oneByOne = run(Way::kOneByOne);
    for (Way way : {Way::kRuns, Way::kLines}) {
      const std::vector<std::string> seen = run(way);
      ASSERT_EQ(oneByOne.size(), seen.size());
      for (size_t i = 0; i < oneByOne.size(); ++i) {
        ASSERT_EQ(oneByOne[i], seen[i]) << "check " << i << (way == Way::kLines ? " as lines" : " as runs");
      }
    }
  }
}

// A copy of the page, taken while lines are held back, holds them.
TEST_F(LocalScreenTest, ACopyOfThePageHoldsTheLinesHeldBack) {
  WinLocate(1, 23, 1);
  const WinRun line[] = {{"held", 0x1E}, {"\r\n", 0x1E}};
  ASSERT_EQ(WinWriteRuns(1, line, 2), 0);
  const VideoPage copy = gVideo;
  EXPECT_EQ(copy.slots[copy.order[21]][0].ch, 'h');
  EXPECT_EQ(copy.slots[copy.order[21]][0].attr, 0x1E);
  EXPECT_EQ(Row(22), "held");
}

}  // namespace
}  // namespace kv
