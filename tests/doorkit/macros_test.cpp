// Macros, PlainText, proper-cased names, display files with paging, and
// centred text.
#include "doorkit/macros.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "doorkit/centring.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "door_fixture.h"
#include "platform/files.h"
#include "remote_line.h"

namespace kv {
namespace {

using MacroTest = DoorTest;

TEST_F(MacroTest, MacrosExpandToTheCallersValues) {
  gCaller.UserCity = "BOSTON                  ";
  gCaller.DownFiles = 12;
  // 2048K allowed less 1024K used leaves 1048576 bytes, shown by @KBLEFT@ as 1024.
  gCaller.ByteLimit = 2048 * 1024.0;
  gCaller.DownBytes = 1024 * 1024.0;
  gCaller.SecurityLevel = -3;
  gDoor.BoardName = "The Board";
  struct Case {
    const char* macro;
    // Numbers keep the blank that stands for a plus sign, so 12 shows as " 12" but -3 has none.
    // Names match by exact case: @user@ expands to nothing, like an unknown macro.
    const char* expansion;
  } cases[] = {
      {"@CITY@", "BOSTON                  "},
      {"@DLFILES@", " 12"},
      {"@KBLEFT@", " 1024"},
      {"@SECURITY@", "-3"},
      {"@USER@", "JOHN DOE"},
      {"@FIRSTU@", "JOHN"},
      {"@FIRST@", "John"},
      {"@BOARDNAME@", "The Board"},
      {"@MINLEFT@", " 60"},
      {"@TIMELEFT@", " 60"},
      {"@SYSDATE@", "12-14-2026"},
      {"@SYSTIME@", "12:00"},
      {"@user@", ""},
      {"@NOSUCH@", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandMacro(c.macro), c.expansion) << c.macro;
}

TEST_F(MacroTest, FixedWidthFieldsShowAtTheirFullWidth) {
  // Shorter values are padded with blanks: the city to 24 characters, phones to 13, dates to 20.
  // The last time goes the other way and is cut to 5, hours and minutes.
  gCaller.UserCity = "BOSTON";
  gCaller.HomePhone = "";
  gCaller.DataPhone = "555-1234";
  gCaller.LastDateOn = "12-01-2026";
  gCaller.LastTimeOn = "12:34:56";
  gCaller.ExpiryDate = "01-01-2027";
  struct Case {
    const char* macro;
    std::string expansion;
  } cases[] = {
      {"@CITY@", "BOSTON" + std::string(18, ' ')},
      {"@HOMEPHONE@", std::string(13, ' ')},
      {"@DATAPHONE@", "555-1234     "},
      {"@LASTDATEON@", "12-01-2026" + std::string(10, ' ')},
      {"@LASTTIMEON@", "12:34"},
      {"@EXPDATE@", "01-01-2027" + std::string(10, ' ')},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandMacro(c.macro), c.expansion) << c.macro;
}

TEST_F(MacroTest, EmptyFirstNameShowsNothing) {
  gCaller.UserFirst = "";
  EXPECT_EQ(ExpandMacro("@FIRST@"), "");
}

// An @X code drops its hex digits, so @Xb loses the b but keeps the !. An empty pair @@ vanishes,
// and an @ with no partner takes the rest of the text with it.
TEST_F(MacroTest, PlainTextDropsCodesAndExpandsMacros) {
  EXPECT_EQ(PlainText("@X0EHello @FIRST@@Xb!"), "Hello John!");
  EXPECT_EQ(PlainText("a@@b"), "ab");
  EXPECT_EQ(PlainText("x@y"), "x");
  EXPECT_EQ(PlainText("@X0"), "");
}

TEST_F(MacroTest, ProperCaseName) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"JOHN o'brien-SMITH", "John O'Brien-smith"},
      {"  mary ann  ", "Mary Ann"},
      {"dr. who", "Dr. who"},  // the blank after the point is the letter skipped
  };
  for (const Case& c : cases) EXPECT_EQ(DoorFunction("name", c.in), c.out);
  EXPECT_EQ(DoorFunction("NAME", ""), "");
}

TEST_F(MacroTest, PressAnyKeyTakesAnyKeyWhateverTheLastQuestionAccepted) {
  FakeType(" 5");
  EXPECT_EQ(ExpandMacro("@WAIT@"), "");
  EXPECT_EQ(FakeKeysPending(), 1);
  EXPECT_EQ(Row(1), "");
}

TEST_F(MacroTest, MorePromptTakesOneKeyAndErasesItself) {
  FakeType("x");
  EXPECT_EQ(DoorFunction("MORE", gDoor.AllKeys), "Y");  // any other key counts as Y
  EXPECT_EQ(Row(1), "");
  FakeType("c");
  EXPECT_EQ(DoorFunction("MORE", gDoor.AllKeys), "C");
  EXPECT_EQ(gDoor.InputText, "C");
}

// Only the plain print (and a display file) waits at "@WAIT@" and "@MORE@";
// ShowText and DoorPrint show nothing for them and take no key.
TEST_F(MacroTest, OnlyThePlainPrintWaitsAtThePromptMacros) {
  FakeType("x");
  ShowText("a@WAIT@b");
  DoorPrint("c@MORE@d", 0, 0, 7);
  EXPECT_EQ(FakeKeysPending(), 1);
  EXPECT_EQ(transcript_, "abcd");
  DoorPrintPlain("e@WAIT@f", 0);
  EXPECT_EQ(FakeKeysPending(), 0);
  EXPECT_EQ(transcript_.substr(0, 5), "abcde");
  EXPECT_NE(transcript_.find("Press [ANY KEY] to continue:"), std::string::npos);
  EXPECT_EQ(transcript_.back(), 'f');
}

class DisplayFileTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    // One file per test process: ctest runs the cases side by side.
    path_ = ::testing::TempDir() + "display" + std::to_string(::getpid()) + ".asc";
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r\n";
    WriteWholeFile(path_, text);
  }
  void TearDown() override {
    DeleteFile(path_);
    DoorTest::TearDown();
  }
  // Counts prompts in the transcript, which still holds them after they have been erased from the
  // screen.
  int Mores() {
    int n = 0;
    for (size_t at = transcript_.find("More ["); at != std::string::npos;
         at = transcript_.find("More [", at + 1)) {
      ++n;
    }
    return n;
  }
  std::string path_;
};

TEST_F(DisplayFileTest, PagesEveryTwentyFourLines) {
  FakeType("yy ");
  ShowFile(path_, 1, 1);
  EXPECT_EQ(Mores(), 2);
  EXPECT_NE(transcript_.find("line 60"), std::string::npos);
  EXPECT_NE(transcript_.find("Press [ANY KEY] to continue:"), std::string::npos);
  EXPECT_LT(transcript_.find("line 24"), transcript_.find("More ["));
  EXPECT_GT(transcript_.find("line 25"), transcript_.find("More ["));
}

TEST_F(DisplayFileTest, ContinuousAndNoAnswers) {
  FakeType("c");
  ShowFile(path_, 1, 0);
  EXPECT_EQ(Mores(), 1);
  EXPECT_NE(transcript_.find("line 60"), std::string::npos);

  transcript_.clear();
  FakeType("n");
  ShowFile(path_, 1, 0);
  EXPECT_EQ(Mores(), 1);
  EXPECT_EQ(transcript_.find("line 25"), std::string::npos);
}

TEST_F(DisplayFileTest, LineCountIsNotMovedByFileLines) {
  gDoor.LineCount = 3;
  FakeType("c");
  ShowFile(path_, 0, 0);
  EXPECT_EQ(Mores(), 0);
  EXPECT_EQ(gDoor.LineCount, 3);
}

// A key typed during a display stops it at the next line, however soon
// after the last look at the keyboard it comes.
TEST_F(DisplayFileTest, AKeyStopsTheDisplayAtTheNextLine) {
  ShowFile(path_, 0, 0);
  EXPECT_NE(transcript_.find("line 60"), std::string::npos);
  for (char key : {' ', '\x0b', '\x18'}) {
    transcript_.clear();
    FakeTypeAhead(key);
    ShowFile(path_, 0, 0);
    EXPECT_NE(transcript_.find("line 1\r\n"), std::string::npos) << int{key};
    EXPECT_EQ(transcript_.find("line 2"), std::string::npos) << int{key};
  }
  // Any other key is taken and the display goes on.
  transcript_.clear();
  FakeTypeAhead('x');
  ShowFile(path_, 0, 0);
  EXPECT_NE(transcript_.find("line 60"), std::string::npos);
}

// On a remote line the caller's stop key typed ahead stops a display
// after its first line, and a caller who has hung up ends the call before
// it, through the carrier-loss steps.
TEST_F(DisplayFileTest, TheCallersKeyOrHangUpEndsTheDisplayAtTheNextLine) {
  {
    RemoteLine line;
    line.Type(" ");
    ShowFile(path_, 0, 0);
    const std::string got = line.Received();
    EXPECT_NE(got.find("line 1\r\n"), std::string::npos);
    EXPECT_EQ(got.find("line 2"), std::string::npos);
  }
  SetUp();
  RemoteLine line;
  line.HangUp();
  EXPECT_TRUE(Ends([this] { ShowFile(path_, 0, 0); }));
  EXPECT_EQ(transcript_.find("line 1"), std::string::npos);
  EXPECT_NE(transcript_.find("Carrier Dropped..."), std::string::npos);
  EXPECT_EQ(gDoor.CarrierLost, 1);
}

// A line of a display file waits at each "@WAIT@" and "@MORE@" in it: what
// came before the pause has reached the caller when the prompt waits, what
// follows comes after the key, and the line ends once, after its last part.
TEST_F(DisplayFileTest, PausesInsideALine) {
  WriteWholeFile(path_, "one@WAIT@two\r\n@X0Ethree@MORE@four@WAIT@\r\nfive\r\n");
  RemoteLine line;
  gDoor.AnsiOn = 1;
  std::vector<std::string> atPrompt;
  for (char key : {'a', 'y', 'b'}) {
    FakeAct([&] { atPrompt.push_back(line.Received()); });
    FakeType(std::string(1, key));
  }
  ShowFile(path_, 0, 0);
  const std::string after = line.Received();
  ASSERT_EQ(atPrompt.size(), 3u);
  struct Seen {
    const std::string& bytes;
    const char* has;
    const char* hasNot;
  } seen[] = {
      {atPrompt[0], "one", "two"},
      {atPrompt[1], "two\r\n\x1b[1;33;40mthree", "four"},
      {atPrompt[2], "four", "\r\nfive"},
      {after, "five\r\n", "one"},
  };
  for (const Seen& s : seen) {
    EXPECT_NE(s.bytes.find(s.has), std::string::npos) << s.has;
    EXPECT_EQ(s.bytes.find(s.hasNot), std::string::npos) << s.hasNot;
  }
  EXPECT_NE(atPrompt[0].find("Press ["), std::string::npos);
  EXPECT_NE(atPrompt[1].find("More ["), std::string::npos);
  EXPECT_NE(atPrompt[2].find("Press ["), std::string::npos);
  // Locally the same parts in the same order, each prompt erased again.
  size_t at = 0;
  for (const char* part : {"one", "Press [", "two\r\nthree", "More [", "four", "Press [", "\r\nfive\r\n"}) {
    const size_t found = transcript_.find(part, at);
    ASSERT_NE(found, std::string::npos) << part;
    at = found + std::string(part).size();
  }
  EXPECT_EQ(transcript_.substr(at), "");
}

TEST_F(DisplayFileTest, MissingFileIsReportedAndTheDoorGoesOn) {
  FakeType(" ");
  ShowFile(path_ + ".missing", 1, 1);
  EXPECT_NE(transcript_.find("File not found - Please report to sysop!"), std::string::npos);
  EXPECT_NE(transcript_.find("Press [ANY KEY]"), std::string::npos);
}

using CentringTest = DoorTest;

// Twenty visible characters on 80 columns leave (80 - 20) / 2 = 30; counting the two 4-character
// codes would give 26.
TEST_F(CentringTest, CentresOnVisibleCharacters) {
  CentreText("@X0E0123456789@X0C0123456789");
  EXPECT_EQ(gDoor.CentreColumn, 30);
  CentreText(std::string(81, 'x'));
  EXPECT_LE(gDoor.CentreColumn, 0);
  // A column of 0 or less is off the screen, and the next print still has to start at the left
  // edge.
  DoorPrint("abc", 0, 0, 7);
  EXPECT_EQ(Row(1), "abc");
}

TEST_F(CentringTest, FramedInputTypesUnderTheDashes) {
  FakeType("hello\r");
  // The one-blank prompt moves the typing past the parenthesis to the first dash; it is not part
  // of InputText.
  FramedInput(" ", 70, 14, 11);
  EXPECT_EQ(Row(1), "(" + std::string(70, '-') + ")");
  EXPECT_EQ(Row(2), " hello");
  EXPECT_EQ(gDoor.InputText, "hello");
}

}  // namespace
}  // namespace kv
