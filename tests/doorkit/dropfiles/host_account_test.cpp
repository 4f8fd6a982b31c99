// A host that takes the bank's moves back (SBBS): the options, the minutes
// it can take, and what it is handed at the end: DOOR.SYS lines 42 and 30,
// or MODUSER.DAT for the other drop files.
#include "doorkit/host_account.h"

#include <gtest/gtest.h>

#include "doorkit/call_drop_file.h"
#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "tests/doorkit/dropfiles/drop_fixture.h"

namespace kv {
namespace {

using HostAccountTest = DropFileTest;

std::vector<std::string> SplitLines(const std::string& bytes, const std::string& end) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t next; (next = bytes.find(end, at)) != std::string::npos; at = next + end.size()) {
    lines.push_back(bytes.substr(at, next - at));
  }
  return lines;
}

TEST_F(HostAccountTest, OptionsAreWholeWordsCutFromTheLine) {
  struct Case {
    const char* line;
    int mode;
    double minutes, credits;
    const char* left;
  } cases[] = {
      {"SBBS MINUTES=40 CREDITS=204800 NETWORK", 1, 40, 204800, "NETWORK"},
      {"NETWORK CREDITS=0 SBBS", 1, -1, 0, "NETWORK "},
      {"/SBBS/NODE1/DOOR.SYS", 0, -1, -1, "/SBBS/NODE1/DOOR.SYS"},  // a folder, not the option
      {"SBBS MINUTES=%M CREDITS=-5", 1, -1, -1, ""},                // no figure: unknown
  };
  for (const Case& c : cases) {
    ResetDoorState();
    std::string line = c.line;
    ReadHostOptions(line);
    EXPECT_EQ(gDoor.HostMode, c.mode) << c.line;
    EXPECT_EQ(gDoor.HostMinutes, c.minutes) << c.line;
    EXPECT_EQ(gDoor.HostCredits, c.credits) << c.line;
    EXPECT_EQ(line, c.left) << c.line;
  }
}

// The 52-line DOOR.SYS: line 42 (5 minutes) is the most the bank can take;
// what it took and the kilobytes deposited go back on lines 42 and 30, and
// every other line is written as without the option.
TEST_F(HostAccountTest, DoorSysHandsBackTheBalanceAndTheKilobytesDeposited) {
  const std::string board = Fixture("doorsys-local/DOOR.SYS");
  Drop("DOOR.SYS", board, "DOORSYS");
  ReadDropFile();
  WriteDropFile();
  const std::vector<std::string> plain = SplitLines(Left(), "\n");
  ASSERT_EQ(plain.size(), 52u);

  Drop("DOOR.SYS", board, "DOORSYS");
  gDoor.HostMode = 1;
  gDoor.HostCredits = 100 * 1024;
  ReadDropFile();
  EXPECT_EQ(gDoor.HostMinutes, 5);
  float minutes = -20;
  AdjustTime(minutes);
  EXPECT_EQ(minutes, -5);  // the host holds only 5
  EXPECT_EQ(HostMinutesHeld(), 0);
  HostKilobytesMoved(-40);
  EXPECT_EQ(HostKilobytesHeld(), 60);
  EXPECT_FALSE(HostTakesKilobytesGiven());
  WriteDropFile();
  std::vector<std::string> lines = SplitLines(Left(), "\n");
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[41], "0");
  EXPECT_EQ(TextValue(lines[29]), 1540);
  for (size_t n = 0; n < lines.size(); ++n) {
    if (n != 29 && n != 41 && n != 17 && n != 18) {
      EXPECT_EQ(lines[n], plain[n]) << "line " << n + 1;
    }
  }

  // A withdrawal raises the balance, written as bare digits.
  Drop("DOOR.SYS", board, "DOORSYS");
  gDoor.HostMode = 1;
  ReadDropFile();
  float given = 12;
  AdjustTime(given);
  WriteDropFile();
  EXPECT_EQ(SplitLines(Left(), "\n")[41], "17");

  // The 31-line form has no line 42 to hand minutes back on: none taken.
  Drop("DOOR.SYS", Fixture("doorsys-remote/DOOR.SYS"), "DOORSYS");
  std::string line = "SBBS MINUTES=30";
  ReadHostOptions(line);
  ReadDropFileFields();  // the reading alone: the caller is remote
  EXPECT_EQ(HostMinutesHeld(), 0);
}

// What the bank may move and what goes back on line 42, from MINUTES=,
// CREDITS= and the board's own lines 31 and 42. The host writes line 42
// capped at 32767 and reads it back uncapped: a caller shown at the cap may
// hold more, so nothing moves and the line goes back blank for the host to
// skip; MINUTES= gives the exact balance, which then goes back whole.
TEST_F(HostAccountTest, DoorSysFiguresComeFromTheCommandLineOrLines31And42) {
  std::vector<std::string> board = SplitLines(Fixture("doorsys-local/DOOR.SYS"), "\n");
  for (std::string& line : board) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  ASSERT_EQ(board.size(), 52u);
  struct Case {
    const char* options;
    size_t length;
    const char* line31;
    const char* line42;
    float asked, moved;     // minutes asked for (- deposit) and really moved
    const char* refusal;    // why no minutes move, or ""
    const char* written42;  // line 42 handed back (52 lines)
    double kilobytesHeld;
  } cases[] = {
      {"SBBS", 52, "100", "5", -20, -5, "", "0", 100},
      {"SBBS", 52, "100", "7", 12, 12, "", "19", 100},
      {"SBBS MINUTES=40000", 52, "100", "32767", -30, -30, "", "39970", 100},
      {"SBBS MINUTES=40000", 52, "100", "32767", 25, 25, "", "40025", 100},
      {"SBBS", 52, "100", "32767", -30, 0, kMinutesPastCap, "", 100},
      {"SBBS CREDITS=10240", 52, "100", "5", 0, 0, "", "5", 10},  // CREDITS= wins
      {"SBBS CREDITS=1023", 52, "100", "5", 0, 0, "", "5", 0},
      {"SBBS", 52, "", "5", 0, 0, "", "5", 0},  // no credits given at all
      {"SBBS MINUTES=30", 31, "100", "", -10, 0, kNoMinutesBack, nullptr, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " line 42 " + c.line42);
    std::vector<std::string> lines = board;
    lines[30] = c.line31;
    lines[41] = c.line42;
    lines.resize(c.length);
    Drop("DOOR.SYS", Lines(lines, "\r\n"), "DOORSYS");
    std::string line = c.options;
    ReadHostOptions(line);
    ReadDropFile();
    EXPECT_EQ(HostMinutesRefusal(), c.refusal);
    EXPECT_EQ(HostKilobytesHeld(), c.kilobytesHeld);
    float minutes = c.asked;
    AdjustTime(minutes);
    EXPECT_EQ(minutes, c.moved);
    HostKilobytesMoved(-10);  // deposited: line 30 grows, in both forms
    WriteDropFile();
    const std::vector<std::string> left = SplitLines(Left(), "\r\n");
    ASSERT_EQ(left.size(), c.length);
    EXPECT_EQ(TextValue(left[29]), TextValue(board[29]) + 10);
    if (c.written42 != nullptr) {
      EXPECT_EQ(left[41], c.written42);
    }
  }
}

// The kilobytes on hand: the drop file's own figure, or, for a drop file
// that carries none, the host's credits / 1024.
TEST_F(HostAccountTest, KilobytesOnHandComeFromTheCreditsWhenTheDropFileHasNone) {
  struct Case {
    const char* dropType;
    const char* options;
    double onHand;
  } cases[] = {
      {"DOOR32", "SBBS CREDITS=1048576", 1024}, {"RBBS", "SBBS CREDITS=1048575", 1023},
      {"PCB121", "SBBS CREDITS=2048", 2},       {"DOOR32", "SBBS", 40},
      {"DOOR32", "CREDITS=1048576", 40},        {"DOORSYS", "SBBS CREDITS=1048576", 40},
      {"WILDCAT", "SBBS CREDITS=1048576", 40},  {"PCB14", "SBBS CREDITS=1048576", 40},
  };
  for (const Case& c : cases) {
    ResetDoorState();
    gDoor.DropType = c.dropType;
    std::string line = c.options;
    ReadHostOptions(line);
    EXPECT_EQ(HostKilobytesOnHand(40), c.onHand) << c.dropType << " " << c.options;
  }
}

// Minutes given to the caller end up in the host's balance: no more than it
// can store, when the balance is known.
TEST_F(HostAccountTest, MinutesGivenStopWhereTheHostsBalanceIsFull) {
  std::string line = "SBBS MINUTES=2147483640";
  ReadHostOptions(line);
  gDoor.DropType = "DOOR32";
  EXPECT_EQ(HostMinutesRoom(), 7);
  HostMinutesMoved(3);
  EXPECT_EQ(HostMinutesRoom(), 4);
  HostMinutesMoved(-10);
  EXPECT_EQ(HostMinutesRoom(), 14);
  gDoor.HostMinutes = -1;  // a balance only MODUSER.DAT changes
  EXPECT_GT(HostMinutesRoom(), 1e6);
  EXPECT_EQ(HostMinutesRefusal(), "");
}

TEST_F(HostAccountTest, OtherDropFilesLeaveModUserDat) {
  struct Family {
    const char* name;
    const char* dropType;
    std::string bytes;
  } families[] = {
      {"CALLINFO.BBS", "WILDCAT", Fixture("callinfo-local/CALLINFO.BBS")},
      {"DOOR32.SYS", "DOOR32", Fixture("door32-local/DOOR32.SYS")},
  };
  const std::string modUser = dir_ + "/MODUSER.DAT";
  struct Case {
    int mode;
    float minutes;
    double kilobytes;
    const char* left;  // MODUSER.DAT, or nullptr for none
  } cases[] = {
      {1, -15, -3, "-3072\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n-10\r\n"},  // 10 minutes held
      {1, 25, 7, "7168\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n25\r\n"},
      {1, 0, 0, nullptr},  // nothing moved
      {0, -15, -3, nullptr},
  };
  for (const Family& f : families) {
    for (const Case& c : cases) {
      SCOPED_TRACE(f.name);
      DeleteFile(modUser);
      Drop(f.name, f.bytes, f.dropType);
      std::string line = "MINUTES=10 CREDITS=4096";
      ReadHostOptions(line);
      gDoor.HostMode = c.mode;
      ReadDropFile();
      EXPECT_TRUE(HostTakesKilobytesGiven());
      float minutes = c.minutes;
      AdjustTime(minutes);
      HostKilobytesMoved(c.kilobytes);
      WriteDropFile();
      if (c.left == nullptr) {
        EXPECT_FALSE(PathExists(modUser)) << c.mode << " " << c.minutes;
      } else {
        EXPECT_EQ(ReadWholeFile(modUser), c.left);
      }
    }
  }
}

}  // namespace
}  // namespace kv
