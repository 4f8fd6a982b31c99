// The sysop's status lines: every combination of node, switches, terminal
// and X/N marks as painted on rows 24 and 25 with their attributes; the
// cursor put back; the redraw when the minute turns.
#include "doorkit/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "door_fixture.h"
#include "remote_line.h"
#include "driver/local_screen.h"

namespace kv {
namespace {

using StatusLineTest = DoorTest;

TEST_F(StatusLineTest, NodeRateAndName) {
  struct Case {
    int network;
    float node;
    int32_t rate;
    const char* start;  // columns 1 to 24 of row 24
    int nodeAttr;       // attribute of columns 1-2
  } cases[] = {
      {0, 3, 1, "   (Local) JOHN DOE", 0x70},
      {1, 3, 1, "3  (Local) JOHN DOE", 0x4E},
      {1, 12, 19200, "12 (19200) JOHN DOE", 0x4E},
      {0, 12, 2400, "   (2400) JOHN DOE", 0x70},
  };
  for (const Case& c : cases) {
    gDoor.NetworkFlag = c.network;
    gCaller.NodeNumber = c.node;
    gDoor.BaudRate = c.rate;
    StatusLine();
    EXPECT_EQ(Row(24).substr(0, 24), std::string(c.start) + std::string(24 - std::string(c.start).size(), ' '))
        << c.start;
    EXPECT_EQ(AttrAt(24, 1), c.nodeAttr) << c.start;
    EXPECT_EQ(AttrAt(24, 2), c.nodeAttr) << c.start;
    EXPECT_EQ(AttrAt(24, 3), 0x70) << c.start;
  }
}

TEST_F(StatusLineTest, SwitchesAndTerminal) {
  struct Case {
    float printer, bell, alarm;
    int ansi;
    const char* middle;  // columns 40 to 61 of row 24
  } cases[] = {
      {0, 0, 0, 0, "()    (NGR)"},
      {-1, 0, 0, 1, "(P)   (GR)"},
      {0, -1, -1, 2, "(BA)  (AVT)"},
      {-1, -1, -1, 1, "(PBA) (GR)"},
  };
  for (const Case& c : cases) {
    gCaller.PrinterFlag = c.printer;
    gCaller.PageBell = c.bell;
    gCaller.CallerAlarm = c.alarm;
    gDoor.AnsiOn = c.ansi;
    gDoor.TimeLeft = -3;
    StatusLine();
    std::string middle = c.middle;
    EXPECT_EQ(Row(24).substr(39, 22), middle + std::string(22 - middle.size(), ' ')) << c.middle;
    EXPECT_EQ(Row(24).substr(61), "Timeleft : -3");
    EXPECT_EQ(AttrAt(24, 79), 0x70);
  }
}

TEST_F(StatusLineTest, ExitAndNextMarksBlinkBeforeTheClock) {
  gDoor.StartTime = "11:58";
  struct Case {
    float exitToDos, sysopNext;
    const char* end;  // from column 68
    int markAttr;     // column 73
  } cases[] = {
      {0, 0, "11:58 12:00", 0x70},
      {-1, 0, "11:58X12:00", 0x87},
      {0, -1, "11:58N12:00", 0x87},
      {-1, -1, "11:58XN12:00", 0x87},
  };
  for (const Case& c : cases) {
    gCaller.ExitToDos = c.exitToDos;
    gCaller.SysopNext = c.sysopNext;
    StatusLine();
    EXPECT_EQ(Row(25).substr(67), c.end) << c.end;
    EXPECT_EQ(AttrAt(25, 73), c.markAttr) << c.end;
    EXPECT_EQ(AttrAt(25, 72), 0x70) << c.end;
    EXPECT_EQ(Row(25).substr(0, 13), " Quillon 4.0B");
    EXPECT_EQ(AttrAt(25, 2), 0x71);
    EXPECT_EQ(Row(25).substr(13, 37), std::string(17, ' ') + "Kelvane v1.00" + std::string(7, ' '));
  }
}

TEST_F(StatusLineTest, CursorStaysInTheCallersWindow) {
  WinLocate(1, 5, 17);
  StatusLine();
  int row = 0, column = 0;
  WinGetCursor(1, row, column);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(column, 17);
  EXPECT_EQ(gVideo.cursorRow, 4);
  EXPECT_EQ(gVideo.cursorCol, 16);
  EXPECT_TRUE(gVideo.cursorVisible);
  EXPECT_EQ(gDoor.Window, 1);
}

TEST_F(StatusLineTest, InputRedrawsWhenTheMinuteTurns) {
  FakeSetClock(12, 0, 50);
  gDoor.StartTime = "11:58";
  gDoor.EndMinute = 12 * 60 + 30;
  FakeType("a", 20);  // typed at 12:01:10
  DoorInput("? ", 0, -1, 7);
  EXPECT_EQ(Row(25).substr(73), "12:01");
  EXPECT_EQ(Row(24).substr(61), "Timeleft :  29");
}

// Between two texts of a long display the minute may turn: the next text
// shown brings the clock up to date, however near the turn the last look
// at the clock was, and a fresh clock (set back) is not taken for the old.
TEST_F(StatusLineTest, ClockTurnsAtTheNextTextShown) {
  struct Case {
    double second, advance;
    const char* shown;
  } cases[] = {
      {59.999, 0.001, "12:01"}, {0, 59.999, "12:00"}, {30, 30, "12:01"}, {59, 61, "12:02"}, {0, 3600, "13:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.second << " + " << c.advance);
    SetUp();
    gDoor.StartTime = "11:58";
    FakeSetClock(12, 0, c.second);
    ShowText("a");
    EXPECT_EQ(Row(25).substr(73), "12:00");
    FakeAdvance(c.advance);
    ShowText("b");
    EXPECT_EQ(Row(25).substr(73), c.shown);
  }
}

// The lines of a display file look at the status lines at most every
// hundredth of a second and at least every sixteenth line, and so catch up
// with a minute that turns in the middle of a display, and with a field
// changed before it.
TEST_F(StatusLineTest, ADisplayCatchesUpWithinAHundredthOfASecond) {
  gDoor.StartTime = "11:58";
  FakeSetClock(12, 0, 59.995);
  ShowLine("a");
  EXPECT_EQ(Row(25).substr(73), "12:00");
  gCaller.UserName = "OTHER NAME";
  FakeAdvance(0.01);
  for (int i = 0; i < 16; ++i) ShowLine("b");
  EXPECT_EQ(Row(25).substr(73), "12:01");
  EXPECT_NE(Row(24).find("OTHER NAME"), std::string::npos);
}

// A line after a piece went to the caller, which may have waited for a
// slow line, looks at once.
TEST_F(StatusLineTest, ALineAfterAPieceSentLooksAtOnce) {
  RemoteLine line;
  gDoor.StartTime = "11:58";
  FakeSetClock(12, 0, 59.995);
  ShowLine("a");  // sent as it is shown: no display gathers it
  EXPECT_EQ(Row(25).substr(73), "12:00");
  FakeAdvance(0.01);
  ShowLine("b");
  EXPECT_EQ(Row(25).substr(73), "12:01");
}

// A clock set by hand in the middle of a minute (the monotonic clock does
// not move with it) shows on the lines within a second, not at the turn of
// the minute it was read in.
TEST_F(StatusLineTest, AClockSetByHandShowsWithinASecond) {
  gDoor.StartTime = "11:58";
  FakeSetClock(12, 0, 10);
  ShowText("a");
  EXPECT_EQ(Row(25).substr(73), "12:00");
  FakeWallJump(7200);
  FakeAdvance(0.5);
  ShowText("b");
  FakeAdvance(0.6);
  ShowText("c");
  EXPECT_EQ(Row(25).substr(73), "14:00");
}

// A text the lines show that changes in any one letter, whatever its
// length, is drawn again.
TEST_F(StatusLineTest, AnyChangedLetterRedraws) {
  struct Field {
    std::string* text;
    int row, column;
    size_t longest;  // what fits before the next field
  } fields[] = {{&gCaller.UserName, 24, 12, 17}, {&gDoor.StartTime, 25, 68, 5}};
  for (const Field& f : fields) {
    for (size_t length = 1; length <= f.longest; ++length) {
      for (size_t at = 0; at < length; ++at) {
        SCOPED_TRACE(testing::Message() << "row " << f.row << ", length " << length << ", letter " << at);
        *f.text = std::string(length, 'A');
        StatusLine();
        (*f.text)[at] = 'B';
        StatusLine();
        EXPECT_EQ(Row(f.row).substr(static_cast<size_t>(f.column - 1), length), *f.text);
      }
    }
  }
}

// On a terminal that may be the caller's, nothing of the sysop's console
// shows or acts: the status lines stay blank, and the switches, the shell,
// chat and the return key do nothing. On the sysop's console the shell
// still needs the SHELL word.
TEST_F(StatusLineTest, NothingOfTheConsoleOnATerminalThatMayBeTheCallers) {
  struct Case {
    int sysopConsole, shellAllowed;
    bool linesShown, shellRuns, keysAct;
  } cases[] = {
      {0, 0, false, false, false},
      {0, 1, false, false, false},
      {1, 0, true, false, true},
      {1, 1, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "console " << c.sysopConsole << " shell " << c.shellAllowed);
    SetUp();
    gDoor.SysopConsole = c.sysopConsole;
    gDoor.ShellAllowed = c.shellAllowed;
    FakeOnShell([] {});
    StatusLine();
    EXPECT_EQ(Row(24).find("JOHN DOE") != std::string::npos, c.linesShown);
    EXPECT_EQ(Row(25).find("Quillon") != std::string::npos, c.linesShown);
    int deadline = 0;
    for (int scan : {61, 62, 65, 45, 49}) SysopKey(std::string{'\0', static_cast<char>(scan)}, deadline);
    EXPECT_EQ(gCaller.PrinterFlag == -1 && gCaller.PageBell == -1 && gCaller.CallerAlarm == -1 &&
                  gCaller.SysopNext == -1,
              c.keysAct);
    EXPECT_EQ(gCaller.ExitToDos, 0);  // Alt-X then Alt-N: N wins, X is cleared
    SysopKey(std::string{'\0', 63}, deadline);  // F5
    EXPECT_EQ(FakeShellRuns(), c.shellRuns ? 1 : 0);
    // F8 and F10 at a prompt: the caller's own keys still answer it.
    FakeTypeExtended(66);
    FakeTypeExtended(68);
    FakeType("7\r");
    bool ended = Ends([] { DoorInput("? ", 0, 0, 7); });
    EXPECT_EQ(ended, c.keysAct);
    if (!c.keysAct) {
      EXPECT_EQ(gDoor.InputText, "7");
      EXPECT_EQ(transcript_.find("Sysop"), std::string::npos) << transcript_;
    }
  }
}

}  // namespace
}  // namespace kv
