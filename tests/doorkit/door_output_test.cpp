// Door output: colour codes, macros on the way, line ends, what the caller
// receives and what the local screen shows.
#include "doorkit/door_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "doorkit/call_guard.h"
#include "doorkit/door_port.h"
#include "doorkit/door_state.h"
#include "door_fixture.h"
#include "remote_line.h"

namespace kv {
namespace {

using DoorOutputTest = DoorTest;

TEST(AnsiColourTest, BoldForegroundAndBackgroundCodes) {
  struct Case {
    int fg, bg;
    const char* seq;
  } cases[] = {
      {14, 1, "\x1b[1;33;44m"}, {7, 0, "\x1b[0;37;40m"}, {0, 0, "\x1b[0;30;40m"},
      {12, 0, "\x1b[1;31;40m"}, {3, 6, "\x1b[0;36;43m"}, {9, 7, "\x1b[1;34;47m"},
      {26, 0, "\x1b[1;32;40;5m"},  // blinking light green keeps its colour and blinks
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiColour(c.fg, c.bg), c.seq) << c.fg << "/" << c.bg;
}

TEST_F(DoorOutputTest, ColourCodesSetTheLocalAttribute) {
  struct Case {
    const char* text;
    int attr;
  } cases[] = {
      {"@X0Ea", 0x0E}, {"@X1Fa", 0x1F}, {"@X0ca", 0x0C},
      {"@X0", 0x00},    // cut short at the end of the text: 0 on 0
      {"@XZ9a", 0x09},  // a digit that is not hexadecimal counts as 0
      {"@XB0a", 0x30},  // upper-case B is a colour code: background 11, held as 3
  };
  for (const Case& c : cases) {
    SetUp();
    ShowText(c.text);
    int attr = -1;
    WinGetAttr(1, attr);
    EXPECT_EQ(attr & 0x7F, c.attr & 0x7F) << c.text;
  }
}

TEST_F(DoorOutputTest, TextsShowWithoutTheirCodes) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"@X0EHello @X0Cthere", "Hello there"},
      {"a @@ b", "a  b"},                 // "@@" shows nothing
      {"a@b", "a"},                       // a lone "@" eats the character after it
      {"50@", "50"},
      {"Hi @USER@!", "Hi JOHN DOE!"},
      {"@UNKNOWN@x", "x"},                // a macro not in the table disappears
      {"@Xb@Xi@Xnplain", "plain"},
  };
  for (const Case& c : cases) {
    transcript_.clear();
    ShowText(c.text);
    EXPECT_EQ(transcript_, c.shown) << c.text;
  }
}

TEST_F(DoorOutputTest, DoorPrintWithKeepColourChangesNothing) {
  DoorPrint("x", 0, 0, 12);
  DoorPrint("y", 0, 0, -5);
  EXPECT_EQ(gDoor.CurrentFg, 12);
  EXPECT_EQ(AttrAt(1, 2), 0x0C);
}

// The local screen shows each character of a text in the colour it has
// when it comes: from a colour code, from a raw ANSI sequence in the text
// (which the local screen follows too), or as the window had it before.
TEST_F(DoorOutputTest, EachCharacterShowsInTheColourItComesIn) {
  SetLocalColour(3, 0);
  ShowText("a@X0Eb\x1b[0mc@X1Cd\x1b[1;32me@Xnf");
  ShowLine("g\x1b[34mh");
  ShowLine("i");
  // Normal is the last colour code's colour.
  const int want[] = {0x03, 0x0E, 0x07, 0x1C, 0x1A, 0x1C};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(AttrAt(1, 1 + i), want[i]) << "column " << i + 1;
  EXPECT_EQ(AttrAt(1, 7), 0x1C);  // the line after in the colour the first left
  EXPECT_EQ(AttrAt(1, 8), 0x19);
  EXPECT_EQ(AttrAt(2, 1), 0x19);
}

// A line of more colours than the local screen takes in one go shows every
// character in its own.
TEST_F(DoorOutputTest, ALineOfManyColoursShowsEachInItsOwn) {
  std::string text;
  const char* hex = "0123456789ABCDEF";
  for (int i = 0; i < 40; ++i) text += std::string("@X") + hex[i % 8] + hex[15 - i % 16] + static_cast<char>('a' + i % 26);
  ShowLine(text);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(AttrAt(1, 1 + i), (i % 8) * 16 + 15 - i % 16) << "column " << i + 1;
    EXPECT_EQ(Row(1)[static_cast<size_t>(i)], 'a' + i % 26) << "column " << i + 1;
  }
}

// Display lines shown as lines (whose local runs the screen may make only
// when the page is read) leave the page, the cursor, the colours, the
// transcript and the caller's bytes exactly as the same texts shown as any
// other text with a line end after each. Lines of ordinary text and colour
// codes, as most are, about as wide as the window and wider, and now and
// then every other code, raw ANSI, a control byte, a code cut short at the
// end, a line longer than the screen takes at once; to a caller, to a
// caller while a display is gathered, and in local mode.
TEST_F(DoorOutputTest, DisplayLinesShowAsTextsWithLineEnds) {
  const char* hex = "0123456789ABCDEFabcdef";
  const std::string favoured = "abc xyz 0123456789\xc4\xb3\xff";
  const char* odd[] = {"@Xb", "@Xi", "@Xn", "@USER@", "@@", "\x1b[1;32m", "\t", "\x1b[2", "\x07", "@Xq7", "\x1b[0m"};
  const char* ends[] = {"@X", "@X1", "@", "@X0"};
  enum class Mode { kRemote, kGathered, kLocal };
  for (const Mode mode : {Mode::kRemote, Mode::kGathered, Mode::kLocal}) {
    SCOPED_TRACE(mode == Mode::kRemote ? "to a caller" : mode == Mode::kGathered ? "gathered" : "local mode");
    const bool remote = mode != Mode::kLocal;
    auto run = [&](bool asLines) -> std::vector<std::string> {
      SetUp();
      std::unique_ptr<RemoteLine> line;
      if (remote) line = std::make_unique<RemoteLine>();
      gDoor.AnsiOn = 1;
      GatherRemote(mode == Mode::kGathered);
      std::mt19937 rng(20261231);
      std::vector<std::string> seen;
      for (int step = 0; step < 600; ++step) {
        std::string text;
        const size_t goal = rng() % 10 == 0 ? 150 + rng() % 200 : 55 + rng() % 45;
        while (text.size() < goal) {
          const auto kind = rng() % 40;
          if (kind < 12) {
            text += std::string("@X") + hex[rng() % 22] + hex[rng() % 22];
          } else if (kind == 12) {
            text += odd[rng() % (sizeof odd / sizeof *odd)];
          } else if (kind == 13 && rng() % 4 == 0) {
            text.push_back('\0');  // a byte of the file like any other
          } else {
            text.push_back(favoured[rng() % favoured.size()]);
          }
        }
        if (rng() % 30 == 0) text += ends[rng() % 4];
        if (asLines) {
          EXPECT_EQ(ShowLine(text), std::string_view::npos);
        } else {
          ShowText(text);
          LineEndUncounted();
        }
        int row = 0, column = 0, attr = 0;
        WinGetCursor(1, row, column);
        WinGetAttr(1, attr);
        seen.push_back(std::to_string(row) + "," + std::to_string(column) + "," + std::to_string(attr) + "," +
                       std::to_string(gDoor.CurrentFg) + "," + std::to_string(gDoor.CurrentBg) + "," +
                       std::to_string(gDoor.BlinkSent) + "," + std::to_string(gDoor.LineCount));
        if (step % 37 == 0 || step == 599) {
          // The caller's window (the status rows are drawn at other times
          // by a text than by a line), read as a paint would.
          for (int r = 1; r <= 23; ++r) {
            seen.push_back(std::string(reinterpret_cast<const char*>(gVideo.Row(r - 1)), sizeof(VideoRow)));
          }
          if (line) {
            RemoteFlush();
            seen.push_back(line->Received());
          }
          seen.push_back(transcript_);
          transcript_.clear();
        }
      }
      GatherRemote(false);
      return seen;
    };
    const std::vector<std::string> asTexts = run(false);
    const std::vector<std::string> asLines = run(true);
    ASSERT_EQ(asTexts.size(), asLines.size());
    for (size_t i = 0; i < asTexts.size(); ++i) ASSERT_EQ(asTexts[i], asLines[i]) << "check " << i;
  }
}

TEST_F(DoorOutputTest, NewLinesCountsAndWrapsTheLineCount) {
  NewLines(0);
  EXPECT_EQ(gDoor.LineCount, 0);
  EXPECT_EQ(transcript_, "");
  NewLines(24);
  EXPECT_EQ(gDoor.LineCount, 24);
  NewLines(1);
  EXPECT_EQ(gDoor.LineCount, 1);
}

TEST_F(DoorOutputTest, CentredPrintStartsAtTheCentreColumn) {
  gDoor.CentreColumn = 30;
  DoorPrint("centred", 0, 1, 7);
  EXPECT_EQ(Row(1), std::string(29, ' ') + "centred");
  EXPECT_EQ(gDoor.CentreColumn, 0);
}

TEST_F(DoorOutputTest, ShowLinesStopsAtASpaceWithoutLineEnd) {
  FakeType(" ");
  FakeAdvance(0);
  // The key becomes readable once the door has waited: let it wait first.
  WaitForInput(-1, 1);
  ShowLines({"one", "two", "three"}, 0, 3);
  EXPECT_EQ(transcript_, "one");
}

TEST_F(DoorOutputTest, ClearScreenClearsOnlyTheCallersWindow) {
  DoorPrint("text", 0, 1, 7);
  ClearScreen();
  EXPECT_EQ(Row(1), "");
  EXPECT_NE(Row(24), "");  // the status line is drawn again
  EXPECT_EQ(gDoor.LineCount, 0);
}

TEST_F(DoorOutputTest, StatusLineShowsCallerRateAndTime) {
  gDoor.AnsiOn = 1;
  gDoor.TimeLeft = 45;
  gDoor.StartTime = "11:58";
  gCaller.PageBell = -1;
  ClearScreen();
  EXPECT_EQ(Row(24).substr(0, 22), "   (Local) JOHN DOE   ");
  EXPECT_EQ(Row(24).substr(39, 4), "(B) ");
  EXPECT_EQ(Row(24).substr(45, 4), "(GR)");
  EXPECT_EQ(Row(24).substr(61), "Timeleft :  45");
  EXPECT_EQ(Row(25).substr(0, 13), " Quillon 4.0B");
  EXPECT_EQ(Row(25).substr(67), "11:58 12:00");
  EXPECT_EQ(AttrAt(24, 1), 0x70);
}

// What the caller receives over the line.
TEST_F(DoorOutputTest, CallerReceivesAnsiColoursOnlyWithAnsiOn) {
  RemoteLine line;
  ASSERT_EQ(line.status(), 0);
  gDoor.AnsiOn = 1;
  DoorPrint("@X0EHi@@ there", 0, 1, 7);
  EXPECT_EQ(line.Received(), "\x1b[0;37;40m\x1b[1;33;40mHi there\r\n");
  gDoor.AnsiOn = 0;
  DoorPrint("@X0EHi @USER@", 0, 1, 7);
  EXPECT_EQ(line.Received(), "Hi JOHN DOE\r\n");
}

// A text of many codes sends many times its own size, and a macro in it
// sends what came before it first: the caller gets every byte in order,
// alone and as a line of a display file (with its line end).
TEST_F(DoorOutputTest, CallerGetsEveryPieceOfALongTextInOrder) {
  RemoteLine line;
  ASSERT_EQ(line.status(), 0);
  gDoor.AnsiOn = 1;
  std::string text, sent;
  for (int i = 0; i < 60; ++i) {
    const char digit = "0123456789ABCDEF"[i % 8];
    text += std::string("@X0") + digit;
    sent += AnsiColour(i % 8, 0);
    if (i % 7 == 3) {
      text += "@USER@";
      sent += "JOHN DOE";
    }
    if (i % 5 == 0) {
      text += "x";
      sent += "x";
    }
  }
  ShowText(text);
  EXPECT_EQ(line.Received(), sent);
  EXPECT_EQ(ShowLine(text), std::string_view::npos);
  EXPECT_EQ(line.Received(), sent + "\r\n");
}

TEST_F(DoorOutputTest, ColourAfterABlinkingOneSwitchesBlinkOff) {
  RemoteLine line;
  ASSERT_EQ(line.status(), 0);
  gDoor.AnsiOn = 1;
  DoorPrint("Paid", 0, 0, 31);
  DoorPrint("Next", 0, 0, 14);
  DoorPrint("Then", 0, 0, 14);
  EXPECT_EQ(line.Received(),
            "\x1b[1;37;40;5mPaid\x1b[0;1;33;40mNext\x1b[1;33;40mThen");
  ShowText("@Xb@X0E@X1E@Xb@Xn@X0E");
  EXPECT_EQ(line.Received(), "\x1b[5m\x1b[0;1;33;40m\x1b[1;33;44m\x1b[5m\x1b[0m\x1b[1;33;40m");
}

// A warning printed just before a print leaves the requested colour
// selected again, for the text and for the keys typed after it.
TEST_F(DoorOutputTest, WarningLeavesTheRequestedColourSelected) {
  RemoteLine line;
  ASSERT_EQ(line.status(), 0);
  gDoor.AnsiOn = 1;
  gDoor.EndMinute = 12 * 60 + 5;
  CheckCall();
  DoorPrint("Hello", 0, 0, 14);
  std::string received = line.Received();
  size_t warning = received.find("You have 5 minutes remaining.");
  ASSERT_NE(warning, std::string::npos);
  EXPECT_EQ(received.substr(received.size() - 15), "\x1b[1;33;40mHello");
  EXPECT_EQ(gDoor.CurrentFg, 14);
  EXPECT_EQ(AttrAt(3, 1), 0x0E);  // "Hello" under the warning, in yellow
}

TEST_F(DoorOutputTest, BlinkInverseAndNormalReachOnlyAnsiCallers) {
  RemoteLine line;
  ASSERT_EQ(line.status(), 0);
  gDoor.AnsiOn = 1;
  ShowText("@X1E@Xb");
  EXPECT_EQ(AttrAt(1, 1), 0x07);  // nothing written yet
  int attr = -1;
  WinGetAttr(1, attr);
  EXPECT_EQ(attr, 0x9E);  // yellow on blue, blinking
  ShowText("@Xi");
  WinGetAttr(1, attr);
  EXPECT_EQ(attr, 0x61);  // the background colour on the foreground's
  ShowText("@Xn");
  WinGetAttr(1, attr);
  EXPECT_EQ(attr, 0x1E);
  EXPECT_EQ(gDoor.CurrentFg, 14);
  EXPECT_EQ(gDoor.CurrentBg, 1);
  EXPECT_EQ(line.Received(), "\x1b[1;33;44m\x1b[5m\x1b[7m\x1b[0m");
  for (int ansi : {0, 2}) {
    gDoor.AnsiOn = ansi;
    ShowText("@Xb@Xi@Xnx");
    EXPECT_EQ(line.Received(), "x") << ansi;
  }
}

// A caller without ANSI is cleared by a form feed; an ANSI caller gets the
// ANSI clear and home, which xterm-style clients obey (they ignore FF).
TEST_F(DoorOutputTest, ClearScreenForEachTerminalAndBellRings) {
  RemoteLine line;
  for (auto [ansi, sent] : {std::pair<int, const char*>{0, "\x0c\x07"}, {1, "\x1b[2J\x1b[H\x07"}}) {
    gDoor.AnsiOn = ansi;
    ClearScreen();
    Beep();
    EXPECT_EQ(line.Received(), sent) << ansi;
  }
}

// Printing to a line that is gone never ends the call (nor checks the
// time); the next check of the call does, in local mode.
TEST_F(DoorOutputTest, LostCarrierEndsTheCallAtTheNextCheck) {
  RemoteLine line;
  line.HangUp();
  gDoor.EndMinute = 12 * 60;  // no time left either: the print ignores it too
  EXPECT_FALSE(Ends([] {
    SendRemote("anyone there?");
    DoorPrint("@X0Eanyone @USER@?", 1, 2, 14);
  }));
  EXPECT_EQ(gDoor.CarrierLost, 0);
  EXPECT_EQ(gDoor.LastWarning, 0);
  EXPECT_TRUE(Ends([] { CheckCall(); }));
  EXPECT_EQ(gDoor.BaudRate, 1);
  EXPECT_EQ(gDoor.CarrierLost, 1);
  EXPECT_NE(transcript_.find("Carrier Dropped..."), std::string::npos);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Garbage in a display file or a text: whatever the bytes, the door neither
// crashes nor hangs, and the cursor stays inside the caller's window.
TEST_F(DoorOutputTest, RandomTextsNeverLeaveTheWindow) {
  std::mt19937 random(1234);
  const std::string pieces[] = {"@", "X", "@X", "@@", "\x1b[", ";", "7", "2J", "@WAIT@", "\r\n",
                                "\t", "\b", "@USER@", "@CLS@", "m", "H", "\x0c", "A", "0"};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      if (random() % 3 == 0) {
        text.push_back(static_cast<char>(random() % 256));
      } else {
        text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
      }
    }
    FakeType(" ");
    Ends([&] { DoorPrint(text, 0, 0, static_cast<int>(random() % 16)); });
    int row = 0, column = 0;
    WinGetCursor(1, row, column);
    ASSERT_GE(row, 1);
    ASSERT_LE(row, 23);
    ASSERT_GE(column, 1);
    ASSERT_LE(column, 80);
  }
}

}  // namespace
}  // namespace kv
