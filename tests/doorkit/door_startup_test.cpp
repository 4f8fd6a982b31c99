// Door start-up: the command line and its options, the door configuration,
// the fatal start-up messages, the local log-in and the common steps that
// start the call's time budget.
#include "doorkit/door_startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "door_fixture.h"
#include "platform/files.h"

namespace kv {
namespace {

class DoorStartupTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    char tmpl[] = "/tmp/kvstartXXXXXX";
    dir_ = ::mkdtemp(tmpl);
    config_ = dir_ + "/KV.CFG";
    WriteConfig(dir_ + "/NOSUCH/DORINFO1.DEF");
  }
  void TearDown() override {
    DoorTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // The settings file: drop file, board, sysop's first and last names,
  // then line 5 for the bank.
  void WriteConfig(const std::string& dropFile, const std::string& sysopFirst = "SAM") {
    WriteWholeFile(config_, dropFile + "\r\nThe Board\r\n" + sysopFirst + "\r\nSYSOP\r\nline five\r\n");
  }

  // A fresh door state and screen for the next case, in the same folder.
  void Fresh() { DoorTest::SetUp(); }

  // Runs InitDoor; true when it ended the program.
  bool Init(const std::string& rest) {
    return Ends([&] { InitDoor(rest.empty() ? config_ : config_ + " " + rest); });
  }

  std::string dir_;
  std::string config_;
};

TEST_F(DoorStartupTest, OptionsChooseTheLayoutAndThePort) {
  struct Case {
    const char* dropFile;  // in the settings file, inside the temporary folder
    const char* options;
    const char* dropType;
    int network;
    const char* irq;
    const char* addr;
    int locked;
    const char* rest;  // what is left of the command line
  } cases[] = {
      {"PCBOARD.SYS", "", "PCB14", 0, "", "", 0, ""},
      {"DOOR.SYS", "", "DOORSYS", 0, "", "", 0, ""},
      {"door.sys", "", "PCB14", 0, "", "", 0, ""},  // the name's case counts
      {"CALLINFO.BBS", "", "WILDCAT", 0, "", "", 0, ""},
      {"DORINFO1.DEF", "", "RBBS", 0, "", "", 0, ""},
      {"X/DORINFO1.DEF/DOOR.SYS", "", "RBBS", 0, "", "", 0, ""},  // DORINFO anywhere wins
      {"DOOR.SYS", "PCB121", "PCB121", 0, "", "", 0, ""},
      {"DOOR.SYS", "WILDCAT PCB122 RBBS", "WILDCAT", 0, "", "", 0, ""},  // latest in the table wins
      {"PCBOARD.SYS", "IRQ=5 ADDR=&H2E8 /D", "PCB14", 0, "IRQ=5", "ADDR=&H2E8", 0, "/D"},
      {"PCBOARD.SYS", "LOCKED:38400 NETWORK", "PCB14", 1, "", "", 38400, ""},
      {"PCBOARD.SYS", "XRBBSX /X1", "RBBS", 0, "", "", 0, "XX /X1"},  // found inside a word
      {"PCBOARD.SYS", "PS2 PCB122", "PCB122", 0, "", "", 0, ""},
      {"DOOR32.SYS", "", "DOOR32", 0, "", "", 0, ""},
      {"door32.sys", "", "DOOR32", 0, "", "", 0, ""},  // in any case
      {"DOOR.SYS", "DOOR32 STDIO UTF8 /D", "DOOR32", 0, "", "", 0, "/D"},
  };
  for (const Case& c : cases) {
    Fresh();
    WriteConfig(dir_ + "/" + c.dropFile);
    EXPECT_TRUE(Init(c.options)) << c.options;  // no such drop file: the door ends
    EXPECT_EQ(gDoor.DropType, c.dropType) << c.dropFile << " " << c.options;
    EXPECT_EQ(gDoor.NetworkFlag, c.network) << c.options;
    EXPECT_EQ(gDoor.IrqText, c.irq) << c.options;
    EXPECT_EQ(gDoor.AddrText, c.addr) << c.options;
    EXPECT_EQ(gDoor.LockedBaud, c.locked) << c.options;
    EXPECT_EQ(gDoor.CommandLine, c.rest) << c.options;
    EXPECT_EQ(transcript_, "Could not find ( " + dir_ + "/" + c.dropFile + " )!\r\n");
    EXPECT_EQ(gDoor.SysopName, "SAM SYSOP");
  }
}

TEST_F(DoorStartupTest, OptionsForALineTheBoardHandsOver) {
  struct Case {
    const char* options;
    int stdio, handle, telnet, utf8;
  } cases[] = {
      {"", 0, -1, 0, 0},
      {"STDIO UTF8", 1, -1, 0, 1},
      {"SOCKET=7 /D", 0, 7, 1, 0},
      {"SOCKET=", 0, -2, 1, 0},  // no descriptor: opening the line says so
      {"SOCKET=-1", 0, -2, 1, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    EXPECT_TRUE(Init(c.options)) << c.options;  // no such drop file
    EXPECT_EQ(gDoor.StdioLine, c.stdio) << c.options;
    EXPECT_EQ(gDoor.LineHandle, c.handle) << c.options;
    EXPECT_EQ(gDoor.LineTelnet, c.telnet) << c.options;
    EXPECT_EQ(gDoor.Utf8Caller, c.utf8) << c.options;
  }
  Fresh();
  EXPECT_TRUE(Init("STDIO LOCAL"));
  EXPECT_EQ(transcript_, "LOCAL and STDIO do not go together: with STDIO there is no local console\r\n");
}

// Boards on Linux write the drop file into a folder of each node's own, and
// may name it in lower case.
TEST_F(DoorStartupTest, TheDropFileFromTheCommandLineOrInTheOtherCase) {
  const std::string doorSys = ReadWholeFile(std::string(KV_SOURCE_DIR) +
                                            "/tests/fixtures/dropfiles/doorsys-local/DOOR.SYS");
  std::filesystem::create_directory(dir_ + "/node1");
  struct Case {
    const char* written;   // the file the board wrote, in the node's folder
    const char* settings;  // line 1 of the settings, in the node's folder
    bool onCommandLine;
    const char* read;      // the file read, or "" when none is found
    const char* dropType;
  } cases[] = {
      {"door.sys", "DOOR.SYS", false, "door.sys", "DOORSYS"},
      {"DOOR.SYS", "door.sys", false, "DOOR.SYS", "PCB14"},  // the layout still by the settings' name
      {"Door.Sys", "DOOR.SYS", false, "", "DOORSYS"},        // one case or the other, not a mix
      {"door.sys", "NOSUCH/DORINFO1.DEF", true, "door.sys", "DOORSYS"},
      {"DOOR32.SYS", "DOOR.SYS", true, "DOOR32.SYS", "DOOR32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.written) + " " + c.settings);
    Fresh();
    std::filesystem::remove_all(dir_ + "/node1");
    std::filesystem::create_directory(dir_ + "/node1");
    std::string written = dir_ + "/node1/" + c.written;
    WriteWholeFile(written, std::string(c.dropType) == "DOOR32"
                                ? "0\n0\n0\nBBS\n1\nJANE ROE\nJ\n10\n45\n1\n1\n"
                                : doorSys);
    WriteConfig(dir_ + "/node1/" + c.settings);
    bool ended = Init(c.onCommandLine ? written + " /D" : "/D");
    EXPECT_EQ(gDoor.DropType, c.dropType);
    EXPECT_EQ(gDoor.CommandLine, "/D");
    if (*c.read == '\0') {
      EXPECT_TRUE(ended);
      EXPECT_EQ(transcript_, "Could not find ( " + dir_ + "/node1/" + c.settings + " )!\r\n");
      continue;
    }
    EXPECT_EQ(gDoor.DropFilePath, dir_ + "/node1/" + c.read);
    if (std::string(c.dropType) == "PCB14") continue;  // a DOOR.SYS read as PCBOARD.SYS
    EXPECT_FALSE(ended) << transcript_;
    EXPECT_EQ(gCaller.UserName, "JANE ROE");
    EXPECT_EQ(gCaller.StartMinutes, 45);
  }
}

TEST_F(DoorStartupTest, MissingConfigurationEndsTheProgram) {
  const std::string example =
      "Example: DOOR DOORCONF.CFG        (for local or remote use)\r\n"
      "         DOOR DOORCONF.CFG LOCAL  (for local mode use)\r\n";
  struct Case {
    std::string commandLine;
    std::string shown;
  } cases[] = {
      {"", "No configuration file given!\r\n" + example},
      {"LOCAL", "Must still include a configuration file for local mode use!\r\n" + example},
      {"local", "Must still include a configuration file for local mode use!\r\n" + example},
      {"NOSUCH.CFG LOCAL", "Configuration file ( NOSUCH.CFG ) not found!\r\n"},
  };
  for (const Case& c : cases) {
    Fresh();
    EXPECT_TRUE(Ends([&] { InitDoor(c.commandLine); })) << c.commandLine;
    EXPECT_EQ(transcript_, c.shown) << c.commandLine;
    EXPECT_EQ(AttrAt(1, 1), 0x0C) << c.commandLine;  // the first line in light red
    if (c.shown.find("Example") != std::string::npos) {
      EXPECT_EQ(AttrAt(2, 1), 0x0E) << c.commandLine;  // the example in yellow
    }
  }
}

// Nobody at the name prompt: the door sleeps a minute at a time and gives
// up when the keyboard time-out falls due, not a second later; a key
// typed starts the time-out again.
TEST_F(DoorStartupTest, ASettingsFileThatIsAFolderIsNamedAsSuch) {
  std::filesystem::create_directory(dir_ + "/FOLDER.CFG");
  EXPECT_TRUE(Ends([&] { InitDoor(dir_ + "/FOLDER.CFG LOCAL"); }));
  EXPECT_EQ(transcript_, "Configuration file ( " + dir_ + "/FOLDER.CFG ) is not a file: a folder, or a device!\r\n");
}

TEST_F(DoorStartupTest, LocalLogInPromptSleepsUntilItsTimeOut) {
  const double start = MonotonicSeconds();
  EXPECT_TRUE(Init("LOCAL"));
  EXPECT_NE(transcript_.find("Sorry, but your keyboard time has expired!"), std::string::npos);
  EXPECT_DOUBLE_EQ(MonotonicSeconds() - start, 300.0);
  EXPECT_LE(FakeWaits(), 6);

  Fresh();
  const double again = MonotonicSeconds();
  FakeType("J", 250.0);
  EXPECT_TRUE(Init("LOCAL"));
  EXPECT_DOUBLE_EQ(MonotonicSeconds() - again, 550.0);
}

TEST_F(DoorStartupTest, LocalLogInAsksTheNameAndGivesFiveHundredMinutes) {
  FakeType("\r  john doe \rYes\r");  // a blank name is asked again
  ASSERT_FALSE(Init("LOCAL"));
  EXPECT_EQ(gCaller.UserName, "JOHN DOE");
  EXPECT_EQ(gCaller.UserFirst, "JOHN");
  EXPECT_EQ(gCaller.UserLast, "DOE");
  EXPECT_EQ(gDoor.AnsiOn, 1);
  EXPECT_EQ(gDoor.BaudRate, 1);
  EXPECT_EQ(gDoor.ComPort, 0);
  EXPECT_EQ(gCaller.StartMinutes, 500);
  EXPECT_EQ(gDoor.EndMinute, 12 * 60 + 500);
  EXPECT_EQ(gDoor.TimeLeft, 500);
  EXPECT_EQ(gDoor.TimeAdjusted, 0);
  EXPECT_EQ(gCaller.ByteLimit, 999);
  EXPECT_EQ(gCaller.PageBell, -1);
  EXPECT_EQ(gCaller.CallerAlarm, -1);
  EXPECT_EQ(gCaller.PrinterFlag, 0);
  EXPECT_EQ(gCaller.NodeNumber, 1);
  EXPECT_EQ(gDoor.StartTime, "12:00");
  EXPECT_EQ(gCaller.LogonTime, "12:00");
  EXPECT_EQ(gDoor.CurrentFg, 7);
  EXPECT_EQ(gDoor.InputColour, 11);
  EXPECT_EQ(gDoor.IsSysop, 0);
  EXPECT_EQ(SettingsTextLine(gDoor.Settings, 5), "line five");  // kept for the bank
  EXPECT_EQ(transcript_.find("Please enter your full complete name"), 0u);
  EXPECT_EQ(transcript_.find("Please enter your full complete name", 1), 40u);
  EXPECT_NE(transcript_.find("Do you want ANSI graphics (Y/N)"), std::string::npos);
}

TEST_F(DoorStartupTest, LocalSysopAndAnswersWithoutAnsi) {
  struct Case {
    const char* keys;
    int ansi;
    int sysop;
  } cases[] = {
      {"sam sysop\rn\r", 0, 1},
      {"Sam Sysop\ry\r", 1, 1},
      {"Sysop Smith\r\r", 0, 0},  // a first name of Sysop proves nothing
  };
  for (const Case& c : cases) {
    Fresh();
    FakeType(c.keys);
    ASSERT_FALSE(Init("LOCAL")) << c.keys;
    EXPECT_EQ(gDoor.AnsiOn, c.ansi) << c.keys;
    EXPECT_EQ(gDoor.IsSysop, c.sysop) << c.keys;
  }
}

// The console is the sysop's with LOCAL only; a drop file that says local
// without it may come from a board that put the caller on this terminal.
// The shell needs the SHELL word as well.
TEST_F(DoorStartupTest, TheConsoleIsTheSysopsOnlyWhenWeKnowIt) {
  const std::string doorSys = std::string(KV_SOURCE_DIR) + "/tests/fixtures/dropfiles/doorsys-local/DOOR.SYS";
  struct Case {
    const char* options;
    int sysopConsole, shell;
  } cases[] = {
      {"LOCAL", 1, 0},
      {"LOCAL SHELL", 1, 1},
      {"DOORSYS", 0, 0},  // DOOR.SYS says COM0:, and no STDIO: maybe the caller's
      {"DOORSYS SHELL", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Fresh();
    WriteConfig(doorSys);
    FakeType("sam sysop\rn\r");
    ASSERT_FALSE(Init(c.options)) << transcript_;
    EXPECT_EQ(gDoor.SysopConsole, c.sysopConsole);
    EXPECT_EQ(gDoor.ShellAllowed, c.shell);
  }
}

TEST_F(DoorStartupTest, BudgetStaysWithinOneDay) {
  struct Case {
    float startMinutes;
    float left;
  } cases[] = {{45, 45}, {1439, 1439}, {2000, 1439}, {32767, 1439}, {-5, 0}, {0, 0}};
  for (const Case& c : cases) {
    gCaller.UserName = "CHER";
    gCaller.StartMinutes = c.startMinutes;
    CommonStepsAfterReading();
    EXPECT_EQ(MinutesLeft(), c.left) << c.startMinutes;
    EXPECT_EQ(gDoor.TimeLeft, c.left) << c.startMinutes;
    EXPECT_EQ(gCaller.StartMinutes, c.startMinutes);  // the BBS's figure is kept
  }
  EXPECT_EQ(gCaller.UserFirst, "CHER");
  EXPECT_EQ(gCaller.UserLast, "");
  gCaller.UserName = "JOHN Q DOE";
  CommonStepsAfterReading();
  EXPECT_EQ(gCaller.UserFirst, "JOHN");
  EXPECT_EQ(gCaller.UserLast, "Q DOE");
}

// Whatever a drop file's reader left in the name, it is cleaned before it
// is split, and so before the bank cuts it to its 25 characters.
TEST_F(DoorStartupTest, NamesAreCleanedAfterEveryReader) {
  gCaller.UserName = "  Bob" + std::string(22, ' ') + "Mallory\t\x1b ";
  CommonStepsAfterReading();
  EXPECT_EQ(gCaller.UserName, "Bob Mallory");
  EXPECT_EQ(gCaller.UserFirst, "Bob");
  EXPECT_EQ(gCaller.UserLast, "Mallory");
}

TEST(DoorTextTest, TrimAndDeleteText) {
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_EQ(DeleteText("abcdef", 2, 3), "adef");
  EXPECT_EQ(DeleteText("abcdef", 0, 2), "cdef");
  EXPECT_EQ(DeleteText("abcdef", 5, 99), "abcd");
  EXPECT_EQ(UpperCase("abc-\x84z"), "ABC-\x84Z");
  EXPECT_EQ(CleanName("  A \x07\x1b  B\x7f\tC  "), "A B C");
  EXPECT_EQ(CleanName(" \r\n "), "");
  EXPECT_EQ(CleanName("ANN\x84 ABLE"), "ANN\x84 ABLE");
}

}  // namespace
}  // namespace kv
