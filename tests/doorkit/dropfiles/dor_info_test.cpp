// DORINFOn.DEF: the fields of a remote caller's file, the local rules of
// lines 4 and 5, the data bits of line 5, the graphics of line 10, and the
// write-back that keeps lines 1 to 5, 7, 8 and a thirteenth as they were.
#include "doorkit/dropfiles/dor_info.h"

#include <gtest/gtest.h>

#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "tests/doorkit/dropfiles/drop_fixture.h"

namespace kv {
namespace {

using DorInfoTest = DropFileTest;

std::vector<std::string> RemoteLines() {
  return {"RIVERSIDE RBBS", "ANNA", "KARLSSON", "COM1", "2400 BAUD,N,8,1", "0",
          "JOHN", "PUBLIC", "Springfield, IL", "0", "30", "60"};
}

TEST_F(DorInfoTest, ReadsARemoteCaller) {
  std::string bytes = Fixture("dorinfo-remote/DORINFO1.DEF");
  ASSERT_EQ(bytes, Lines(RemoteLines(), "\r\n"));
  Drop("DORINFO1.DEF", bytes, "RBBS");
  ReadDorInfo(gDoor, gCaller);
  EXPECT_EQ(gDoor.ComPort, 1);
  EXPECT_EQ(gDoor.BaudRate, 2400);
  EXPECT_EQ(gDoor.DataBits, 8);
  EXPECT_EQ(gCaller.UserFirst, "JOHN");
  EXPECT_EQ(gCaller.UserLast, "PUBLIC");
  EXPECT_EQ(gCaller.UserName, "JOHN PUBLIC");
  EXPECT_EQ(gCaller.UserCity, "Springfield, IL");
  EXPECT_EQ(gDoor.AnsiOn, 0);
  EXPECT_EQ(gCaller.SecurityLevel, 30);
  EXPECT_EQ(gCaller.StartMinutes, 60);
  EXPECT_EQ(gCaller.PageBell, 0);
  EXPECT_EQ(gCaller.CallerAlarm, 0);
  EXPECT_EQ(gCaller.NodeNumber, 1);
}

TEST_F(DorInfoTest, PortRateDataBitsAndGraphics) {
  struct Case {
    const char* port;
    const char* rate;
    const char* graphics;
    int32_t baud;
    int bits;
    int ansi;
  } cases[] = {
      {"COM1", "2400 BAUD,N,8,1", "1", 2400, 8, 1},
      {"COM2", "19200 BAUD-R,N,8,1", "2", 19200, 8, 2},
      {"COM2", "9600 BAUD,E,7,1", "-1", 9600, 7, 1},
      {"COM1", "57600", "0", 57600, 8, 0},
      {"COM0", "19200 BAUD-R,N,8,1", "1", 1, 8, 1},  // COM0: local whatever the rate
      {"COM1", "0 BAUD,N,8,1", "1", 1, 8, 1},        // speed 0: local
      {"COM1", "", "7", 1, 8, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = RemoteLines();
    lines[3] = c.port;
    lines[4] = c.rate;
    lines[9] = c.graphics;
    Drop("DORINFO1.DEF", Lines(lines, "\n"), "RBBS");
    ReadDorInfo(gDoor, gCaller);
    EXPECT_EQ(gDoor.BaudRate, c.baud) << c.port << " " << c.rate;
    EXPECT_EQ(gDoor.ComPort, c.baud == 1 ? 0 : c.port[3] - '0') << c.port;
    EXPECT_EQ(gDoor.DataBits, c.bits) << c.rate;
    EXPECT_EQ(gDoor.AnsiOn, c.ansi) << c.graphics;
  }
}

TEST_F(DorInfoTest, WriteBackKeepsTheBoardsLines) {
  std::vector<std::string> lines = RemoteLines();
  lines[5] = " 3";
  lines[9] = "2";
  lines.push_back("-1");
  // No line end after the last line: none is added.
  std::string bytes = Lines(lines, "\r\n");
  bytes.resize(bytes.size() - 2);
  Drop("DORINFO1.DEF", bytes, "RBBS");
  ReadDorInfo(gDoor, gCaller);
  gCaller.UserCity = "Springfield";  // changed during the call: written back
  gDoor.EndMinute = 12 * 60 + 7;
  WriteDorInfo(gDoor, gCaller, MinutesToHandBack());
  std::string want = Lines({"RIVERSIDE RBBS", "ANNA", "KARLSSON", "COM1", "2400 BAUD,N,8,1", " 3 ",
                            "JOHN", "PUBLIC", "Springfield             ", " 2 ", " 30 ", " 7 "},
                           "\r\n") + "-1";
  EXPECT_EQ(Left(), want);
}

}  // namespace
}  // namespace kv
