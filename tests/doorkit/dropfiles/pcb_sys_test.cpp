// PCBOARD.SYS of PCBoard 12 and 14: the fields each layout gives, the
// graphics, node, port and local rules, and the write-back of the switches,
// the flag byte and the time, with every other byte as the board left it.
#include <gtest/gtest.h>

#include <cstring>

#include "doorkit/call_drop_file.h"
#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "doorkit/dropfiles/pcb_sys12.h"
#include "doorkit/dropfiles/pcb_sys14.h"
#include "tests/doorkit/dropfiles/drop_fixture.h"

namespace kv {
namespace {

using PcbSysTest = DropFileTest;

// Overwrites bytes in place without changing the record's length, as long as offset plus size
// stays inside it. A C string argument ends at its first zero byte, so binary data needs an
// explicit length.
void Put(std::string& record, size_t offset, const std::string& bytes) { record.replace(offset, bytes.size(), bytes); }

// Low byte first, as the record stores it: -15 becomes F1 FF.
std::string Int16(int16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// Copies the float's own memory, so the bytes come out in the host's order, which matches the
// record on a little-endian machine.
std::string Single(float v) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &v, 4);
  return bytes;
}

TEST_F(PcbSysTest, PcBoard12Fields) {
  Drop("PCBOARD.SYS", Fixture("pcboard12-local/PCBOARD.SYS"), "PCB122");
  ReadPcbSys12(gDoor, gCaller);
  EXPECT_EQ(gCaller.DisplayFlag, -1);
  EXPECT_EQ(gCaller.PrinterFlag, 0);
  EXPECT_EQ(gCaller.PageBell, -1);
  EXPECT_EQ(gCaller.CallerAlarm, 0);
  EXPECT_EQ(gDoor.BaudRate, 1);
  EXPECT_EQ(gCaller.UserName, "JANE ROE");
  EXPECT_EQ(gDoor.AnsiOn, 1);
  EXPECT_EQ(gCaller.UserRecord, 37);
  EXPECT_EQ(gCaller.StartMinutes, 45);  // 2730 seconds
  EXPECT_EQ(gDoor.ComName, "COM2:");
  EXPECT_EQ(gCaller.NodeNumber, 0);
}

TEST_F(PcbSysTest, PcBoard12SpeedGraphicsTimeAndPort) {
  struct Case {
    const char* dropType;
    const char* speed;
    const char* graphics;
    float seconds;
    int32_t baud;
    int comPort;
    int ansi;
    float minutes;
  } cases[] = {
      {"PCB121", "2400", "-1", 1799.5f, 2400, 1, 1, 29},
      {"PCB122", "9600", " 0", 3600, 9600, 2, 0, 60},
      {"PCB122", "1200", "Y ", 60, 1200, 2, 1, 1},
      {"PCB121", "2400", "N ", -30, 2400, 1, 0, -1},
      {"PCB121", "Loca", "0 ", 1e12f, 1, 0, 0, 32767},  // held to 16 bits
  };
  for (const Case& c : cases) {
    std::string record = Fixture("pcboard12-local/PCBOARD.SYS");
    Put(record, 10, c.speed);
    Put(record, 56, c.graphics);
    Put(record, 76, Single(c.seconds));
    Drop("PCBOARD.SYS", record, c.dropType);
    ReadPcbSys12(gDoor, gCaller);
    EXPECT_EQ(gDoor.BaudRate, c.baud) << c.speed;
    EXPECT_EQ(gDoor.ComPort, c.comPort) << c.dropType;
    EXPECT_EQ(gDoor.AnsiOn, c.ansi) << c.graphics;
    EXPECT_EQ(gCaller.StartMinutes, c.minutes) << c.seconds;
  }
}

TEST_F(PcbSysTest, PcBoard12SecondsThatAreNoNumberAreADamagedFile) {
  std::string record = Fixture("pcboard12-local/PCBOARD.SYS");
  Put(record, 76, std::string("\x00\x00\xC0\x7F", 4));  // NaN
  Drop("PCBOARD.SYS", record, "PCB121");
  EXPECT_EQ(ErrorOf([] { ReadDropFileFields(); }), 13);
  EXPECT_NE(transcript_.find("the seconds left at offset 76 are not a number"), std::string::npos);
}

TEST_F(PcbSysTest, PcBoard12WritesTheMinutesLeftOnceAndTheFlag) {
  struct Case {
    float sysopNext, exitToDos;
    const char* flag;
  } cases[] = {{0, 0, "  "}, {-1, 0, "N "}, {0, -1, "X "}, {-1, -1, "X "}};
  for (const Case& c : cases) {
    std::string record = Fixture("pcboard12-local/PCBOARD.SYS");
    Drop("PCBOARD.SYS", record, "PCB121");
    ReadPcbSys12(gDoor, gCaller);
    gDoor.EndMinute = 12 * 60 + 45;
    float deposit = -20;
    AdjustTime(deposit);  // 25 minutes left; TimeAdjusted -20 is in them already
    gCaller.SysopNext = c.sysopNext;
    gCaller.ExitToDos = c.exitToDos;
    gCaller.PrinterFlag = -1;
    WritePcbSys12(gDoor, gCaller, MinutesToHandBack());
    Put(record, 0, "-1-1-10 ");
    Put(record, 8, c.flag);
    Put(record, 76, Single(1500));
    EXPECT_EQ(Left(), record) << c.flag;
  }
}

TEST_F(PcbSysTest, PcBoard14Fields) {
  Drop("PCBOARD.SYS", Fixture("pcboard14-local/PCBOARD.SYS"), "PCB14");
  ReadPcbSys14(gDoor, gCaller);
  EXPECT_EQ(gCaller.DisplayFlag, -1);
  EXPECT_EQ(gCaller.PrinterFlag, 0);
  EXPECT_EQ(gCaller.PageBell, -1);
  EXPECT_EQ(gCaller.CallerAlarm, 0);
  EXPECT_EQ(gCaller.SysopNext, 0);
  EXPECT_EQ(gDoor.AnsiOn, 1);
  EXPECT_EQ(gDoor.DataBits, 8);
  EXPECT_EQ(gDoor.BaudRate, 1);  // "Local", although the port digit is 1
  EXPECT_EQ(gDoor.ComPort, 0);
  EXPECT_EQ(gCaller.UserRecord, 37);
  EXPECT_EQ(gCaller.UserPassword, "LIGHTHOUSE  ");
  EXPECT_EQ(gCaller.ByteLimit, 1024);
  EXPECT_EQ(gCaller.Conference, 3);
  EXPECT_EQ(gCaller.UserName, "JANE ROE");
  EXPECT_EQ(gCaller.StartMinutes, 45);
  EXPECT_EQ(gCaller.NodeNumber, 0);  // a blank: not networked
  EXPECT_EQ(gCaller.PcbMessageWord, std::string("\x12\x34\x00\x01", 4));
}

TEST_F(PcbSysTest, PcBoard14GraphicsSpeedNodeAndPort) {
  struct Case {
    char graphics;
    const char* portSpeed;
    const char* connect;
    char node;
    char port;
    int ansi, bits;
    int32_t baud;
    int comPort;
    float nodeNumber;
  } cases[] = {
      {'Y', "38400", "14400", ' ', '1', 1, 8, 38400, 1, 0},
      {'7', "2400 ", "2400 ", '\x03', '2', 0, 7, 2400, 2, 3},
      {'N', "0    ", "9600 ", '\x01', '2', 0, 8, 9600, 2, 1},  // no port speed: the connect speed
      {'Y', "19200", "19200", ' ', '0', 1, 8, 1, 0, 0},         // COM0: local
      {'Y', "19200", "19200", ' ', ' ', 1, 8, 1, 0, 0},         // "COM :" local
  };
  for (const Case& c : cases) {
    std::string record = Fixture("pcboard14-local/PCBOARD.SYS");
    record[11] = c.graphics;
    Put(record, 13, c.portSpeed);
    Put(record, 18, c.connect);
    record[111] = c.node;
    record[125] = c.port;
    Drop("PCBOARD.SYS", record, "PCB14");
    ReadPcbSys14(gDoor, gCaller);
    EXPECT_EQ(gDoor.AnsiOn, c.ansi) << c.graphics;
    EXPECT_EQ(gDoor.DataBits, c.bits) << c.graphics;
    EXPECT_EQ(gDoor.BaudRate, c.baud) << c.portSpeed << c.connect;
    EXPECT_EQ(gDoor.ComPort, c.comPort) << c.port;
    EXPECT_EQ(gCaller.NodeNumber, c.nodeNumber) << int{c.node};
  }
}

TEST_F(PcbSysTest, PcBoard14AddsTheTimeGivenOrTakenHeldTo16Bits) {
  struct Case {
    int16_t before;
    float adjusted;
    float sysopNext, exitToDos;
    int16_t after;
    char flag;
  } cases[] = {
      {5, -20, 0, 0, -15, ' '},
      {0, 30, -1, 0, 30, 'N'},
      {-32760, -20, -1, -1, -32768, 'X'},
      {32760, 20, 0, -1, 32767, 'X'},
  };
  for (const Case& c : cases) {
    std::string record = Fixture("pcboard14-local/PCBOARD.SYS");
    Put(record, 78, Int16(c.before));
    Drop("PCBOARD.SYS", record, "PCB14");
    ReadPcbSys14(gDoor, gCaller);
    gDoor.TimeAdjusted = c.adjusted;
    gCaller.SysopNext = c.sysopNext;
    gCaller.ExitToDos = c.exitToDos;
    gCaller.UserPassword = "NEWWORD";
    WritePcbSys14(gDoor, gCaller, gDoor.TimeAdjusted);
    Put(record, 0, "-10 -10 ");
    record[8] = c.flag;
    Put(record, 40, "NEWWORD     ");
    Put(record, 78, Int16(c.after));
    EXPECT_EQ(Left(), record) << c.before << " " << c.adjusted;
  }
}

}  // namespace
}  // namespace kv
