// CALLINFO.BBS: every field of Wildcat's file (downloads today on line 15,
// the allowance on 16), the speed codes, the data bits of line 27, and the
// write-back of a remote caller's file, lines past 40 included.
#include "doorkit/dropfiles/call_info.h"

#include <gtest/gtest.h>

#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "tests/doorkit/dropfiles/drop_fixture.h"

namespace kv {
namespace {

using CallInfoTest = DropFileTest;

// Splits the fixture at each CR LF and drops the line ends, so element n holds line n + 1 of the
// file. Each call builds a new vector, which lets a test change lines without touching another's.
std::vector<std::string> FixtureLines() {
  std::string bytes = Fixture("callinfo-local/CALLINFO.BBS");
  std::vector<std::string> lines;
  // The condition finds the line end before the body uses it, and the step of 2 skips both CR and
  // LF. Text after the last CR LF would not be returned.
  for (size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(bytes.substr(at, end - at));
  }
  return lines;
}

TEST_F(CallInfoTest, ReadsEveryField) {
  Drop("CALLINFO.BBS", Fixture("callinfo-local/CALLINFO.BBS"), "WILDCAT");
  ReadCallInfo(gDoor, gCaller);
  EXPECT_EQ(gCaller.UserName, "JANE ROE");
  EXPECT_EQ(gDoor.BaudRate, 1);  // speed code 5 and "LOCAL"
  EXPECT_EQ(gDoor.ComPort, 0);
  EXPECT_EQ(gCaller.UserCity, "Salem, OR");
  EXPECT_EQ(gCaller.SecurityLevel, 50);
  EXPECT_EQ(gCaller.StartMinutes, 45);
  EXPECT_EQ(gDoor.AnsiOn, 1);
  EXPECT_EQ(gCaller.UserPassword, "LIGHTHOUSE");
  EXPECT_EQ(gCaller.UserRecord, 37);
  EXPECT_EQ(gCaller.CallInfoItem9, 15);
  EXPECT_EQ(gCaller.LogonTime, "14:02");
  EXPECT_EQ(gCaller.ConferenceList, "ABCD");
  EXPECT_EQ(gCaller.CallInfoItem13, 2);
  EXPECT_EQ(gCaller.CallInfoItem14, 20);
  EXPECT_EQ(gCaller.DownBytes, 120);   // line 15: kilobytes down today
  EXPECT_EQ(gCaller.ByteLimit, 1024);  // line 16: kilobytes allowed
  EXPECT_EQ(gCaller.HomePhone, "503-555-0142");
  EXPECT_EQ(gCaller.LastDateOn, "12-10-26");
  EXPECT_EQ(gCaller.ExpertFlag, "Y");
  EXPECT_EQ(gCaller.DefaultProtocol, "Z");
  EXPECT_EQ(gCaller.CallInfoItem21, "12-31-27");
  EXPECT_EQ(gCaller.TimesOn, 57);
  EXPECT_EQ(gCaller.PageLength, 24);
  EXPECT_EQ(gCaller.CallInfoItem24, 0);
  EXPECT_EQ(gCaller.UpFiles, 5);
  EXPECT_EQ(gCaller.DownFiles, 22);
  EXPECT_EQ(gDoor.DataBits, 8);
  EXPECT_EQ(gCaller.PageBell, 0);
  EXPECT_EQ(gCaller.CallerAlarm, 0);
  EXPECT_EQ(gCaller.NodeNumber, 1);
}

TEST_F(CallInfoTest, SpeedCodesPortAndDataBits) {
  struct Case {
    const char* code;
    const char* dataBits;  // line 27
    int32_t locked;        // LOCKED: on the command line
    int32_t baud;
    int bits;
  } cases[] = {
      {"0", "8  { Databits } ", 0, 2400, 8},   {"1", "8", 0, 300, 8},
      {"2", "7  { Databits } ", 0, 1200, 7},   {"3", "7", 0, 9600, 7},
      {"4", "8", 0, 19200, 8},                 {"6", "8", 0, 38400, 8},
      {"7", "8", 0, 19200, 8},                 {"7", "8", 57600, 57600, 8},
      {"12", "8", 0, 19200, 8},                {"-1", "", 0, 19200, 8},
      {"5", "8", 0, 1, 8},  // local, even though line 28 says REMOTE
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = FixtureLines();
    lines[1] = c.code;
    lines[26] = c.dataBits;
    lines[27] = "REMOTE";
    lines[28] = "COM3";
    Drop("CALLINFO.BBS", Lines(lines, "\r\n"), "WILDCAT");
    gDoor.LockedBaud = c.locked;
    ReadCallInfo(gDoor, gCaller);
    EXPECT_EQ(gDoor.BaudRate, c.baud) << c.code;
    EXPECT_EQ(gDoor.DataBits, c.bits) << c.dataBits;
    EXPECT_EQ(gDoor.ComPort, c.baud == 1 ? 0 : 3) << c.code;
  }
}

TEST_F(CallInfoTest, RemoteCallerIsWrittenBackWithItsSpeedCodeAndEveryLine) {
  std::vector<std::string> lines = FixtureLines();
  lines[1] = "2";
  lines[5] = "MONO";
  lines[18] = "NOVICE";
  lines[26] = "7  { Databits } ";
  lines[27] = "REMOTE";
  lines[28] = "COM2";
  Drop("CALLINFO.BBS", Lines(lines, "\n"), "WILDCAT");
  ReadCallInfo(gDoor, gCaller);
  EXPECT_EQ(gDoor.BaudRate, 1200);
  EXPECT_EQ(gCaller.ExpertFlag, "N");
  gDoor.EndMinute = 12 * 60 + 30;
  WriteCallInfo(gDoor, gCaller, MinutesToHandBack());
  std::vector<std::string> want = {
      "JANE ROE", " 2 ", "Salem, OR               ", " 50 ", " 30 ", "MONO", "LIGHTHOUSE  ",
      " 37 ", " 15 ", "14:02", "12-14-26 14:02", "ABCD" + std::string(46, ' '), " 2 ", " 20 ",
      " 120 ", " 1024 ", "503-555-0142 ", "12-10-26            ", "NOVICE", "Z    ",
      "12-31-27  ", " 57 ", " 24 ", " 0 ", " 5 ", " 22 ", " 7", "REMOTE", "COM2"};
  want.insert(want.end(), lines.begin() + 29, lines.end());  // lines 30 to 44 as they were
  EXPECT_EQ(Left(), Lines(want, "\n"));
}

}  // namespace
}  // namespace kv
