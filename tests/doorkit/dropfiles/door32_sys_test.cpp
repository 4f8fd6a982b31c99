// DOOR32.SYS: every field of a telnet board's file, the comm types and the
// handle that becomes the door's line, the emulations, and the file's name
// in any letter case.
#include "doorkit/dropfiles/door32_sys.h"

#include <gtest/gtest.h>

#include "doorkit/door_state.h"
#include "tests/doorkit/dropfiles/drop_fixture.h"

namespace kv {
namespace {

using Door32SysTest = DropFileTest;

TEST_F(Door32SysTest, ReadsEveryField) {
  Drop("DOOR32.SYS", Fixture("door32-telnet/DOOR32.SYS"), "DOOR32");
  ReadDoor32Sys(gDoor, gCaller);
  EXPECT_EQ(gDoor.LineHandle, 7);  // the socket the board handed over
  EXPECT_EQ(gDoor.LineTelnet, 1);
  EXPECT_EQ(gDoor.BaudRate, 38400);
  EXPECT_EQ(gDoor.ComPort, 1);
  EXPECT_EQ(gCaller.UserRecord, 12);
  EXPECT_EQ(gCaller.UserName, "Jane Roe");
  EXPECT_EQ(gCaller.SecurityLevel, 30);
  EXPECT_EQ(gCaller.StartMinutes, 45);
  EXPECT_EQ(gDoor.AnsiOn, 1);
  EXPECT_EQ(gCaller.NodeNumber, 3);
}

TEST_F(Door32SysTest, CommTypeHandleAndEmulation) {
  struct Case {
    const char* commType;
    const char* handle;
    const char* rate;
    const char* emulation;
    int stdio;  // the STDIO option was given
    int32_t baud;
    int handleTaken;
    int telnet;
    int ansi;
  } cases[] = {
      {"0", "0", "0", "1", 0, 1, -1, 0, 1},          // local
      {"2", "5", "0", "0", 0, 38400, 5, 1, 0},       // a telnet line names no rate
      {"2", "5", "115200", "2", 0, 115200, 5, 1, 2}, // AVATAR
      {"1", "4", "19200", "3", 0, 19200, 4, 0, 1},   // serial, RIP shown as ANSI
      {"2", "-1", "57600", "1", 0, 57600, -2, 1, 1}, // no open descriptor
      {"2", "junk", "57600", "1", 0, 57600, -2, 1, 1},
      {"2", "-1", "57600", "1", 1, 57600, -1, 0, 1}, // STDIO: the handle is not used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.commType) + " " + c.handle + " " + c.emulation);
    Drop("DOOR32.SYS",
         Lines({c.commType, c.handle, c.rate, "BBS", "1", "JANE ROE", "JANE", "10", "30", c.emulation, "1"},
               "\n"),
         "DOOR32");
    gDoor.StdioLine = c.stdio;
    ReadDoor32Sys(gDoor, gCaller);
    EXPECT_EQ(gDoor.BaudRate, c.baud);
    EXPECT_EQ(gDoor.LineHandle, c.handleTaken);
    EXPECT_EQ(gDoor.LineTelnet, c.telnet);
    EXPECT_EQ(gDoor.AnsiOn, c.ansi);
  }
}

TEST_F(Door32SysTest, AnEmptyRealNameGivesTheAlias) {
  Drop("DOOR32.SYS", Lines({"0", "0", "0", "BBS", "1", "  ", "NIGHTOWL", "10", "30", "1", "1"}, "\r\n"),
       "DOOR32");
  ReadDoor32Sys(gDoor, gCaller);
  EXPECT_EQ(gCaller.UserName, "NIGHTOWL");
}

TEST(Door32NameTest, TheFileNameInAnyCase) {
  struct Case {
    const char* path;
    bool door32;
  } cases[] = {
      {"DOOR32.SYS", true},         {"/sbbs/node1/door32.sys", true},
      {"/bbs/temp/1/Door32.Sys", true}, {"MYDOOR32.SYS", false},
      {"/bbs/DOOR.SYS", false},     {"DOOR32.SYSX", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesDoor32Sys(c.path), c.door32) << c.path;
}

}  // namespace
}  // namespace kv
