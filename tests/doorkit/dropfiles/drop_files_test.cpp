// The drop files through the door's own start-up and exit: each family's
// fixture, as its board writes it, read by InitDoor and written back by
// ExitDoor after a deposit of 20 minutes, byte for byte; the table of drop
// types; and bad files, which reach the error handler with a clear message.
#include "doorkit/call_drop_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "doorkit/call_time.h"
#include "doorkit/door_exit.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/dropfiles/drop_files.h"
#include "tests/doorkit/dropfiles/drop_fixture.h"

namespace kv {
namespace {

struct Family {
  const char* folder;  // under tests/fixtures/dropfiles
  const char* name;    // the drop file's name
  const char* options;
  const char* dropType;
};

const Family kFamilies[] = {
    {"pcboard12-local", "PCBOARD.SYS", "PCB121", "PCB121"},
    {"pcboard14-local", "PCBOARD.SYS", "", "PCB14"},
    {"doorsys-local", "DOOR.SYS", "", "DOORSYS"},
    {"callinfo-local", "CALLINFO.BBS", "", "WILDCAT"},
    {"dorinfo-local", "DORINFO1.DEF", "", "RBBS"},
    {"door32-local", "DOOR32.SYS", "", "DOOR32"},  // no write-back: left as written
};

using DropFilesTest = DropFileTest;

TEST_F(DropFilesTest, EachFamilyStartsALocalCallAndTakesBackTheDeposit) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.folder);
    Drop(f.name, Fixture(std::string(f.folder) + "/" + f.name), "");
    std::string config = dir_ + "/KV.CFG";
    WriteWholeFile(config, gDoor.DropFilePath + "\r\nLighthouse BBS\r\nSAM\r\nSYSOP\r\n\r\n");
    transcript_.clear();
    ASSERT_FALSE(Ends([&] { InitDoor(config + " " + f.options); })) << transcript_;
    EXPECT_EQ(gDoor.DropType, f.dropType);
    EXPECT_EQ(gDoor.BaudRate, 1);  // a local caller: no port is opened
    EXPECT_EQ(gDoor.ComPort, 0);
    EXPECT_EQ(gCaller.UserName, "JANE ROE");
    EXPECT_EQ(gCaller.UserFirst, "JANE");
    EXPECT_EQ(gCaller.UserLast, "ROE");
    EXPECT_EQ(gCaller.StartMinutes, 45);
    EXPECT_EQ(MinutesLeft(), 45);
    EXPECT_EQ(gDoor.TimeAdjusted, 0);

    float deposit = -20;
    AdjustTime(deposit);
    gDoor.ExitQuoteColour = -1;
    ASSERT_TRUE(Ends([] { ExitDoor(); }));
    EXPECT_EQ(Left(), Fixture(std::string(f.folder) + "/after-deposit/" + f.name));
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "KV.CFG" || name == "PCBOARD.SYS" || name == "DOOR.SYS" ||
                  name == "CALLINFO.BBS" || name == "DORINFO1.DEF" || name == "DOOR32.SYS")
          << "a temporary file was left: " << name;
    }
  }
}

TEST_F(DropFilesTest, EveryDropTypeHasItsLayout) {
  struct Case {
    const char* dropType;
    DropLayout layout;
  } cases[] = {
      {"LOCAL", DropLayout::kLocal},      {"PCB12", DropLayout::kPcbSys12},
      {"PCB121", DropLayout::kPcbSys12},  {"PCB122", DropLayout::kPcbSys12},
      {"PCB14", DropLayout::kPcbSys14},   {"DOORSYS", DropLayout::kDoorSys},
      {"WILDCAT", DropLayout::kCallInfo}, {"RBBS", DropLayout::kDorInfo},
      {"DOOR32", DropLayout::kDoor32Sys},
      {"doorsys", DropLayout::kPcbSys14},  // not a drop type: the start value's
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutOf(c.dropType), c.layout) << c.dropType;
  // PCBoard 12's file names no port: the drop type does.
  EXPECT_EQ(Pcb12Port("PCB121"), 1);
  EXPECT_EQ(Pcb12Port("PCB122"), 2);
  EXPECT_EQ(Pcb12Port("PCB12"), 2);
}

TEST_F(DropFilesTest, LocalWritesNothingBack) {
  Drop("DOOR.SYS", "untouched", "LOCAL");
  WriteDropFile();
  EXPECT_EQ(Left(), "untouched");
}

TEST_F(DropFilesTest, ShortOrGarbledFilesRaiseAClearError) {
  std::string doorSys = Fixture("doorsys-remote/DOOR.SYS");
  std::string callInfo = Fixture("callinfo-local/CALLINFO.BBS");
  std::string dorInfo = Fixture("dorinfo-local/DORINFO1.DEF");
  std::string noMinutes = dorInfo;
  noMinutes.replace(noMinutes.find("\n45\n"), 4, "\nabc\n");
  struct Case {
    const char* name;
    std::string bytes;
    const char* dropType;
    int error;
    const char* shown;
  } cases[] = {
      {"DOOR.SYS", "", "DOORSYS", 62, "line 1 is missing"},
      {"DOOR.SYS", doorSys.substr(0, doorSys.find("SECRET")), "DOORSYS", 62, "line 14 is missing"},
      {"CALLINFO.BBS", callInfo.substr(0, callInfo.find("ABCD")), "WILDCAT", 62, "line 12 is missing"},
      {"DORINFO1.DEF", noMinutes, "RBBS", 13, "line 12 should hold the minutes left"},
      {"DORINFO1.DEF", "\n\n\n\n\n", "RBBS", 62, "line 6 is missing"},
      {"DORINFO1.DEF", std::string(1 << 20, '\n') + "\n", "RBBS", 62, "it is larger than a megabyte"},
      {"DOOR32.SYS", "2\r\n7\r\n", "DOOR32", 62, "line 3 is missing"},
      {"DOOR32.SYS", "2\n7\n0\nX\n1\nA B\nA\n10\nlots\n1\n1\n", "DOOR32", 13,
       "line 9 should hold the minutes left"},
      {"PCBOARD.SYS", std::string(127, ' '), "PCB14", 62, "it is shorter than 128 bytes"},
      {"PCBOARD.SYS", std::string(64, '\0'), "PCB122", 62, "it is shorter than 128 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Drop(c.name, c.bytes, c.dropType);
    transcript_.clear();
    EXPECT_EQ(ErrorOf([] { ReadDropFile(); }), c.error);
    EXPECT_EQ(transcript_, "The drop file ( " + gDoor.DropFilePath + " ) is damaged: " + c.shown + "\r\n");
    EXPECT_EQ(Left(), c.bytes);  // nothing is written over the board's file
  }
}

// The door holds a call to 1439 minutes; a caller the board gave more gets
// back all that was not banked, not 1439.
TEST_F(DropFilesTest, MoreThanADayOfMinutesComesBackWhole) {
  struct Case {
    const char* folder;
    const char* name;
    const char* dropType;
    const char* read;     // the minutes-left line as the board wrote it
    const char* written;  // as the door writes it after a deposit of 20
  } cases[] = {
      {"dorinfo-local", "DORINFO1.DEF", "RBBS", "\n45\n", "\n 1980 \n"},
      {"doorsys-local", "DOOR.SYS", "DOORSYS", "\n2700\n45\n", "\n 118800 \n 1980 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string board = Fixture(std::string(c.folder) + "/" + c.name);
    board.replace(board.find(c.read), std::string(c.read).size(),
                  std::string(c.read).replace(std::string(c.read).rfind("45"), 2, "2000"));
    Drop(c.name, board, c.dropType);
    ReadDropFile();
    EXPECT_EQ(MinutesLeft(), 1439);
    float deposit = -20;
    AdjustTime(deposit);
    WriteDropFile();
    EXPECT_NE(Left().find(c.written), std::string::npos) << Left();
  }
}

// Found by fuzzing: a last line holding only a CR, with no line end, was
// written back as an empty line and the file then read one line short.
TEST_F(DropFilesTest, EveryLineKeepsItsOwnLineEnd) {
  std::string board =
      "RIVERSIDE RBBS\r\nANNA\nKARLSSON\r\nCOM0\n0 BAUD,N,8,1\n0\nJOHN\r\nPUBLIC\n"
      "Springfield\r\n0\n30\r\n60\n-1\r\n\r";
  Drop("DORINFO1.DEF", board, "RBBS");
  ReadDropFile();
  WriteDropFile();
  EXPECT_EQ(Left(),
            "RIVERSIDE RBBS\r\nANNA\nKARLSSON\r\nCOM0\n0 BAUD,N,8,1\n 0 \nJOHN\r\nPUBLIC\n"
            "Springfield             \r\n 0 \n 30 \r\n 60 \n-1\r\n\r");
  ReadDropFile();  // and it reads back
  EXPECT_EQ(gCaller.StartMinutes, 60);
}

TEST_F(DropFilesTest, ADropFileGoneAtExitIsAnErrorAndNothingIsCreated) {
  for (const char* type : {"DOORSYS", "PCB14"}) {
    Drop("DOOR.SYS", "", type);
    std::filesystem::remove(gDoor.DropFilePath);
    EXPECT_EQ(ErrorOf([] { WriteDropFile(); }), 53) << type;
    EXPECT_FALSE(std::filesystem::exists(gDoor.DropFilePath)) << type;
  }
}

TEST_F(DropFilesTest, AFailedWriteLeavesTheBoardsFileAsItWas) {
  std::string original = Fixture("doorsys-remote/DOOR.SYS");
  Drop("DOOR.SYS", original, "DOORSYS");
  // The written file is longer than the board's (fixed widths): a file-size
  // limit at the board's size stands for a disk that fills up meanwhile.
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = original.size();
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  int error = ErrorOf([] { WriteDropFile(); });
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, 61);
  EXPECT_EQ(Left(), original);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left";
}

TEST_F(DropFilesTest, TheWrittenFileKeepsTheBoardsPermissions) {
  Drop("DOOR.SYS", Fixture("doorsys-remote/DOOR.SYS"), "DOORSYS");
  std::filesystem::permissions(gDoor.DropFilePath, std::filesystem::perms(0660));
  WriteDropFile();
  EXPECT_EQ(std::filesystem::status(gDoor.DropFilePath).permissions(), std::filesystem::perms(0660));
}

// A FIFO (or a device) in the drop file's place is refused at once with a
// clear message; the door never waits on it.
TEST_F(DropFilesTest, AFifoForADropFileIsRefusedWithoutWaiting) {
  for (const char* type : {"DOORSYS", "PCB14"}) {
    SCOPED_TRACE(type);
    Drop("DOOR.SYS", "", type);
    std::filesystem::remove(gDoor.DropFilePath);
    ASSERT_EQ(::mkfifo(gDoor.DropFilePath.c_str(), 0666), 0);
    transcript_.clear();
    ::alarm(20);  // a door that blocks ends the test instead of hanging it
    EXPECT_EQ(ErrorOf([] { ReadDropFile(); }), 70);
    ::alarm(0);
    EXPECT_EQ(transcript_, "The drop file ( " + gDoor.DropFilePath + " ) is damaged: it is not a regular file\r\n");
    std::filesystem::remove(gDoor.DropFilePath);
  }
}

// What the door writes back rests on the bytes it read at the start: a
// drop file changed during the call, or swapped for a link to another
// file, changes nothing the door writes, and the link's target is never
// written (the link itself is replaced).
TEST_F(DropFilesTest, TheWriteBackUsesTheBytesReadAtTheStart) {
  const std::string board = Fixture("doorsys-local/DOOR.SYS");
  Drop("DOOR.SYS", board, "DOORSYS");
  ReadDropFile();
  WriteDropFile();
  const std::string expected = Left();

  const std::string victim = dir_ + "/victim";
  for (int swap = 0; swap < 2; ++swap) {
    SCOPED_TRACE(swap == 0 ? "rewritten" : "linked");
    Drop("DOOR.SYS", board, "DOORSYS");
    ReadDropFile();
    WriteWholeFile(victim, "COM1:\n2400\n8\n1\nN\nY\nY\nY\nY\nEVIL\n");
    std::filesystem::remove(gDoor.DropFilePath);
    if (swap == 0) {
      std::filesystem::copy_file(victim, gDoor.DropFilePath);
    } else {
      std::filesystem::create_symlink(victim, gDoor.DropFilePath);
    }
    WriteDropFile();
    EXPECT_EQ(Left(), expected);
    EXPECT_FALSE(std::filesystem::is_symlink(gDoor.DropFilePath));
    EXPECT_EQ(ReadWholeFile(victim), "COM1:\n2400\n8\n1\nN\nY\nY\nY\nY\nEVIL\n");
  }
}

}  // namespace
}  // namespace kv
