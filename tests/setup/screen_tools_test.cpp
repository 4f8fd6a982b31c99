// The installer's screen tools: boxes in every frame style, the menu bar
// and its keys, the field editor's rules, and the file test.
#include "setup/screen_tools.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "setup_fixture.h"

namespace kv {
namespace {

using ScreenToolsTest = SetupTest;

// The frames are code page 437 bytes, checked cell by cell. Each style runs on a page cleared by
// ScreenReset, so a frame left from the round before cannot make the next one pass.
TEST_F(ScreenToolsTest, BoxesHaveTheFrameOfTheirStyle) {
  struct {
    int style;
    // Indexed 0 to 3 in this order by the row checks below.
    const char* corners;  // top-left, top-right, bottom-left, bottom-right
    char top, bottom, side;
  } cases[] = {
      {kBoxSingle, "\xDA\xBF\xC0\xD9", '\xC4', '\xC4', '\xB3'},
      {kBoxDouble, "\xC9\xBB\xC8\xBC", '\xCD', '\xCD', '\xBA'},
      {kBoxDoubleTop, "\xD5\xB8\xD4\xBE", '\xCD', '\xCD', '\xB3'},
      {kBoxDoubleSide, "\xD6\xB7\xD3\xBD", '\xC4', '\xC4', '\xBA'},
      {kBoxSolid, "\xDB\xDB\xDB\xDB", '\xDF', '\xDC', '\xDB'},
  };
  for (const auto& c : cases) {
    ScreenReset();
    // Columns 3 to 9 and rows 2 to 5, so 7 cells wide with 5 inside the sides. Colours 1 and 14
    // make the attribute 1 * 16 + 14 = 0x1E.
    DrawBox(3, 2, 9, 5, 1, c.style, 14, "");
    SCOPED_TRACE(c.style);
    EXPECT_EQ(Row(2), "  " + std::string(1, c.corners[0]) + std::string(5, c.top) + c.corners[1]);
    EXPECT_EQ(Row(3), "  " + std::string(1, c.side) + "     " + c.side);
    // With an empty title no rule is drawn, so both inner rows are alike.
    EXPECT_EQ(Row(4), Row(3));
    EXPECT_EQ(Row(5), "  " + std::string(1, c.corners[2]) + std::string(5, c.bottom) + c.corners[3]);
    EXPECT_EQ(Row(6), "");
    EXPECT_EQ(Attr(3, 2), 0x1E);
    EXPECT_EQ(Attr(6, 4), 0x1E);  // the inside is filled in the box's colours
    // Column 10 is the first one right of the box and must keep the blank page's attribute.
    EXPECT_EQ(Attr(10, 3), 0x07);
  }
}

TEST_F(ScreenToolsTest, ATitleStandsCentredOverARule) {
  DrawBox(23, 10, 55, 22, 6, kBoxDouble, 7, "Kelvane Installation");
  // Inner width 31: (31 - 20) div 2 = 5 blanks before the title, 6 after.
  EXPECT_EQ(Row(11).substr(22), "\xBA     Kelvane Installation      \xBA");
  // The rule meets the sides with the plain side character, not with a joining piece.
  EXPECT_EQ(Row(12).substr(22), "\xBA" + std::string(31, '\xCD') + "\xBA");
  EXPECT_EQ(Row(13).substr(22), "\xBA" + std::string(31, ' ') + "\xBA");
  EXPECT_EQ(Row(22).substr(22), "\xC8" + std::string(31, '\xCD') + "\xBC");
  EXPECT_EQ(Row(23), "");
  // Background 6 and foreground 7, the fifth and seventh arguments of DrawBox.
  EXPECT_EQ(Attr(30, 11), 0x67);
}

TEST_F(ScreenToolsTest, TheMenuBarMovesWithArrowsAndLetters) {
  struct {
    const char* name;
    // A one-character string is a plain key; a two-character string is character 0 and a scan
    // code. Scan codes 80 and 72 are also the character codes of P and H, the letters that move
    // the bar.
    std::vector<std::string> keys;
    int chosen;
  } cases[] = {
      {"Enter at once", {"\r"}, 1},
      {"p moves down", {"p", "\r"}, 2},
      {"h from the first wraps to the last", {"h", "\r"}, 4},
      {"P past the last wraps to the first", {"P", "P", "P", "P", "\r"}, 1},
      {"arrows", {std::string{'\0', 80}, std::string{'\0', 80}, std::string{'\0', 72}, "\r"}, 2},
      {"other keys and function keys are ignored", {"x", "2", std::string{'\0', 59}, "\r"}, 1},
  };
  for (const auto& c : cases) {
    ScreenReset();
    // MenuPick is not handed the texts; it takes them from this global list, and its first
    // argument, 4, keeps the bar off the empty entries.
    gMenuItems = {"One", "Two", "Three", "Four", "", "", "", ""};
    for (const std::string& k : c.keys) {
      if (k.size() == 2) {
        FakeTypeExtended(k[1]);
      } else {
        FakeType(k);
      }
    }
    // The cursor sets where the menu stands: item k is on row 4 + k, its leading blank in column
    // 10 and its text from column 11.
    Locate(10, 5);
    EXPECT_EQ(MenuPick(4, 14, 7, 6), c.chosen) << c.name;
    // The bar is on the chosen item only, as wide as its text and a blank
    // on either side.
    for (int k = 1; k <= 4; ++k) {
      // The chosen item has attribute 0x7E, the others 0x6E.
      int bg = k == c.chosen ? 7 : 6;
      EXPECT_EQ(Attr(10, 4 + k), bg << 4 | 14) << c.name << " item " << k;
      // The blank after the text: for "Three" that is column 11 + 5 = 16.
      EXPECT_EQ(Attr(11 + static_cast<int>(gMenuItems[k - 1].size()), 4 + k), bg << 4 | 14);
    }
    EXPECT_EQ(Row(6).substr(9), " Two");
  }
}

TEST_F(ScreenToolsTest, TheFieldEditorKeepsItsRules) {
  struct {
    const char* name;
    // In the last case the literal is split after \x01, because a b straight after it would be
    // read as another hex digit.
    std::string keys;
    std::string given;
    std::string result;
    // The key that ends the field counts as taken: "abcde\bZ" fills the five cells, the Backspace
    // ends the editor, and only Z is left.
    int keysLeft;  // keys the editor did not take
  } cases[] = {
      {"Enter first keeps the given text", "\rZ", "abc", "abc", 1},
      {"typing replaces the given text", "xy\r", "abc", "xy", 0},
      {"Backspace takes back the last character", "ab\bc\r", "", "ac", 0},
      {"Backspace on an empty field does nothing", "\b\b\r", "", "", 0},
      {"the key after a full field ends it unused", "abcde\bZ", "", "abcde", 1},
      {"a full field ends on any key, Enter too", "12345\rZ", "", "12345", 1},
      {"keys that give no character are ignored", "a\x1b\x01" "b\r", "", "ab", 0},
  };
  for (const auto& c : cases) {
    ScreenReset();
    FakeType(c.keys);
    Locate(20, 7);
    EXPECT_EQ(EditField(5, 1, 14, 7, 1, c.given), c.result) << c.name;
    EXPECT_EQ(FakeKeysPending(), c.keysLeft) << c.name;
    // VideoRowText counts rows from 0, so 6 is screen row 7. It is used in place of Row because
    // the blanks matter here: a result of "ac" must be followed by four of them, the last just
    // past the field.
    EXPECT_EQ(VideoRowText(6).substr(19, 6), c.result + std::string(6 - c.result.size(), ' ')) << c.name;
    for (int col = 20; col < 25; ++col) {
      EXPECT_EQ(Attr(col, 7), 0x1E) << c.name << ": the field on the done background";
    }
    EXPECT_EQ(Attr(25, 7), 0x07) << c.name << ": the field is width characters wide";
    while (FakeKeysPending() > 0) ReadKey();
  }
}

// As characters, 72 and 59 would be H and a semicolon, so an editor that took scan codes for text
// would return "aH;b".
TEST_F(ScreenToolsTest, ExtendedKeysAreNotTyped) {
  FakeType("a");
  FakeTypeExtended(72);
  FakeTypeExtended(59);
  FakeType("b\r");
  Locate(20, 7);
  EXPECT_EQ(EditField(5, 1, 14, 7, 1, ""), "ab");
}

TEST_F(ScreenToolsTest, BackspaceFirstLeavesTheCursorAtTheFieldsStart) {
  FakeType("\bq\r");
  Locate(20, 9);
  EXPECT_EQ(EditField(5, 1, 14, 7, 1, ""), "q");
  EXPECT_EQ(Ch(20, 9), 'q');  // typed where the field starts
}

TEST_F(ScreenToolsTest, OnlyReadableFilesCanBeOpened) {
  WriteWholeFile("present.cfg", "x");
  ::mkdir("folder", 0755);
  EXPECT_TRUE(CanOpenFile("present.cfg"));
  // An empty name is what a blank field gives, and it must not count as the current folder.
  EXPECT_FALSE(CanOpenFile(""));
  EXPECT_FALSE(CanOpenFile("missing.cfg"));
  // The folder exists, so a test for existence alone would wrongly accept it.
  EXPECT_FALSE(CanOpenFile("folder"));
  EXPECT_FALSE(CanOpenFile("missing/present.cfg"));
}

}  // namespace
}  // namespace kv
