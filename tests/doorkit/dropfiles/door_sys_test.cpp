// DOOR.SYS: every field of a remote caller's file, the port and rate rules
// of lines 1, 2 and 5, the conference list with commas, figures too large
// for their fields, and the write-back of a 7-bit caller.
#include "doorkit/dropfiles/door_sys.h"

#include <gtest/gtest.h>

#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "tests/doorkit/dropfiles/drop_fixture.h"

namespace kv {
namespace {

using DoorSysTest = DropFileTest;

// The remote fixture's 31 lines, for tables that change a few of them.
std::vector<std::string> RemoteLines() {
  return {"COM2:", "14400", "8", "2", "38400", "N", "N", "Y", "N",
          "JOHN Q. PUBLIC", "Springfield, IL", "217-555-0142", "217-555-0199", "SECRET",
          "30", "1042", "11/02/26", "3600", "60", "NG", "23", "Y",
          "1,4,9", "4", "00/00/00", "1234", "X", "12", "301", "640", "2048"};
}

TEST_F(DoorSysTest, ReadsEveryFieldOfARemoteCaller) {
  std::string bytes = Fixture("doorsys-remote/DOOR.SYS");
  ASSERT_EQ(bytes, Lines(RemoteLines(), "\r\n"));
  Drop("DOOR.SYS", bytes, "DOORSYS");
  ReadDoorSys(gDoor, gCaller);
  EXPECT_EQ(gDoor.ComPort, 2);
  EXPECT_EQ(gDoor.BaudRate, 38400);  // the locked rate of line 5
  EXPECT_EQ(gDoor.DataBits, 8);
  EXPECT_EQ(gCaller.NodeNumber, 2);
  EXPECT_EQ(gCaller.DisplayFlag, 0);
  EXPECT_EQ(gCaller.PrinterFlag, 0);
  EXPECT_EQ(gCaller.PageBell, -1);
  EXPECT_EQ(gCaller.CallerAlarm, 0);
  EXPECT_EQ(gCaller.UserName, "JOHN Q. PUBLIC");
  EXPECT_EQ(gCaller.UserCity, "Springfield, IL");  // a whole line, comma and all
  EXPECT_EQ(gCaller.HomePhone, "217-555-0142");
  EXPECT_EQ(gCaller.DataPhone, "217-555-0199");
  EXPECT_EQ(gCaller.UserPassword, "SECRET");
  EXPECT_EQ(gCaller.SecurityLevel, 30);
  EXPECT_EQ(gCaller.TimesOn, 1042);
  EXPECT_EQ(gCaller.LastDateOn, "11/02/26");
  EXPECT_EQ(gCaller.StartMinutes, 60);
  EXPECT_EQ(gDoor.AnsiOn, 0);
  EXPECT_EQ(gCaller.PageLength, 23);
  EXPECT_EQ(gCaller.ExpertFlag, "Y");
  EXPECT_EQ(gCaller.ConferenceList, "1,4,9");
  EXPECT_EQ(gCaller.Conference, 4);
  EXPECT_EQ(gCaller.ExpiryText, "00/00/00");
  EXPECT_EQ(gCaller.UserRecord, 1234);
  EXPECT_EQ(gCaller.DefaultProtocol, "X");
  EXPECT_EQ(gCaller.UpFiles, 12);
  EXPECT_EQ(gCaller.DownFiles, 301);
  EXPECT_EQ(gCaller.DownBytes, 640);
  EXPECT_EQ(gCaller.ByteLimit, 2048);
}

TEST_F(DoorSysTest, PortAndRateFromLinesOneTwoAndFive) {
  struct Case {
    const char* port;
    const char* rate;
    const char* locked;
    int32_t baud;
    int comPort;
  } cases[] = {
      {"COM2:", "14400", "N", 14400, 2},
      {"COM2:", "14400", "Y", 19200, 2},
      {"COM2:", "14400", " Y", 19200, 2},
      {"COM1:", "2400", "115200", 115200, 1},  // the 52-line form's locked rate
      {"COM1:", "2400", "0", 2400, 1},
      {"COM10:", "33600", "N", 33600, 10},
      {"COM0:", "14400", "Y", 1, 0},  // local, whatever lines 2 and 5 say
      {"COM0", "0", "38400", 1, 0},
      {"COM2:", "9999999999", "N", 2147483647, 2},  // held to 32 bits
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = RemoteLines();
    lines[0] = c.port;
    lines[1] = c.rate;
    lines[4] = c.locked;
    Drop("DOOR.SYS", Lines(lines, "\n"), "DOORSYS");
    ReadDoorSys(gDoor, gCaller);
    EXPECT_EQ(gDoor.BaudRate, c.baud) << c.port << " " << c.rate << " " << c.locked;
    EXPECT_EQ(gDoor.ComPort, c.comPort) << c.port;
  }
}

// Line 25 is the expiry date that @EXPDATE@ shows; the write-back keeps
// the line as it was.
TEST_F(DoorSysTest, ExpiryDateComesFromLine25) {
  struct Case {
    const char* line;
    const char* date;
  } cases[] = {{"12/31/27", "12/31/27"}, {"00/00/00", ""}, {"", ""}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = RemoteLines();
    lines[24] = c.line;
    Drop("DOOR.SYS", Lines(lines, "\r\n"), "DOORSYS");
    ReadDoorSys(gDoor, gCaller);
    EXPECT_EQ(gCaller.ExpiryDate, c.date) << c.line;
    EXPECT_EQ(gCaller.ExpiryText, c.line);
  }
}

TEST_F(DoorSysTest, FiguresTooLargeForTheirFieldsAreHeldAtTheEnd) {
  std::vector<std::string> lines = RemoteLines();
  lines[15] = "99999";     // times on
  lines[18] = "-70000";    // minutes left
  lines[20] = "garbage";   // page length
  lines[30] = "999999";    // kilobytes allowed
  Drop("DOOR.SYS", Lines(lines, "\r\n"), "DOORSYS");
  ReadDoorSys(gDoor, gCaller);
  EXPECT_EQ(gCaller.TimesOn, 32767);
  EXPECT_EQ(gCaller.StartMinutes, -32768);
  EXPECT_EQ(gCaller.PageLength, 0);
  EXPECT_EQ(gCaller.ByteLimit, 999999);  // a double; the bank holds its own figure to 16 bits
}

TEST_F(DoorSysTest, SevenBitCallerWithoutAnsiIsWrittenBackAs7E) {
  std::vector<std::string> lines = RemoteLines();
  lines[2] = "7";
  for (int i = 32; i <= 52; ++i) lines.push_back("extra " + std::to_string(i));
  Drop("DOOR.SYS", Lines(lines, "\n"), "DOORSYS");
  ReadDoorSys(gDoor, gCaller);
  EXPECT_EQ(gDoor.DataBits, 7);
  gDoor.EndMinute = 12 * 60 + 25;  // 25 minutes left
  WriteDoorSys(gDoor, gCaller, MinutesToHandBack());
  std::vector<std::string> want = {
      "COM2:", " 14400 ", " 7 ", " 2 ", "38400", "N", "N", "Y", "N", "JOHN Q. PUBLIC",
      "Springfield, IL         ", "217-555-0142 ", "217-555-0199 ", "SECRET      ",
      " 30 ", " 1042 ", "11/02/26            ", " 1500 ", " 25 ", "7E", " 23 ", "Y",
      "1,4,9" + std::string(45, ' '), " 4 ", "00/00/00  ", " 1234 ", "X    ", " 12 ", " 301 ",
      " 640 ", " 2048 "};
  for (int i = 32; i <= 52; ++i) want.push_back("extra " + std::to_string(i));
  EXPECT_EQ(Left(), Lines(want, "\n"));
}

TEST_F(DoorSysTest, AConferenceListLongerThanItsWidthIsKeptWhole) {
  std::vector<std::string> lines = RemoteLines();
  std::string many;
  for (int c = 1; c <= 30; ++c) many += std::to_string(c) + (c < 30 ? "," : "");
  lines[22] = many;
  Drop("DOOR.SYS", Lines(lines, "\r\n"), "DOORSYS");
  ReadDoorSys(gDoor, gCaller);
  gDoor.EndMinute = 12 * 60 + 60;
  WriteDoorSys(gDoor, gCaller, MinutesToHandBack());
  ReadDoorSys(gDoor, gCaller);
  EXPECT_EQ(gCaller.ConferenceList, many);
  EXPECT_EQ(gCaller.Conference, 4);  // the lines after it did not shift
  EXPECT_EQ(gCaller.ByteLimit, 2048);
}

}  // namespace
}  // namespace kv
