// EXITINFO.BBS: where the door finds it, which records it accepts, and the
// settlement written back on the way out (bytes, length, DEBUG.LOG).
#include "bank/exit_info.h"

#include <string>

#include "bank/bank_state.h"
#include "doorkit/door_state.h"
#include "platform/fake_platform.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tests/bank/call_fixture.h"
#include "tests/bank/exit_record.h"

namespace kv {
namespace {

// Calls ReadExitInfo and WriteExitInfo directly, without running a whole call of the door. Most
// tests use SignedIn to put a record on disk, fill the shared gDoor, gBank and gCaller state and
// read the record in; they then change the clock or the amounts left, call WriteExitInfo and
// compare the file's fields. The expected settlement is one net figure, minutes left minus minutes
// at the start plus minutes spent, added to TmLimit and taken from Elapsed, while TodayK grows by
// the kilobytes at the start minus those left. Changes to the amounts must follow SignedIn,
// because it resets them.
class ExitInfoTest : public CallTest {
 protected:
  // The state of a call that started at 12:00 with 500 minutes and 900
  // kilobytes, read the exit file at sign-in and now returns to the BBS.
  void SignedIn(const std::string& record, int mode, int debug) {
    WriteWholeFile("EXITINFO.BBS", record);
    gDoor.DropFilePath = "DORINFO1.DEF";
    gBank.QbbsMode = mode;
    gBank.DebugMode = debug;
    gBank.AcctNameTrimmed = "ANN ABLE";
    gBank.StartHour = 12;
    gBank.StartMinute = 0;
    // Start and left are equal here, in minutes and in kilobytes, so a test that changes neither
    // settles only the time spent.
    gCaller.StartMinutes = 500;
    gDoor.TimeLeft = 500;
    gBank.KiloStart = 900;
    gBank.KiloLeft = 900;
    // Comes last because the lookup depends on DropFilePath and needs the file already on disk.
    ReadExitInfo();
  }
};

TEST_F(ExitInfoTest, NameIsBesideTheDropFile) {
  struct Case {
    const char* drop;
    const char* exitFile;
  };
  const Case cases[] = {
      {"DORINFO1.DEF", "EXITINFO.BBS"},
      {"node1/DORINFO1.DEF", "node1/EXITINFO.BBS"},
      {"node2/CALLINFO.BBS", "node2/EXITINFO.BBS"},
      // A drop file name of another length keeps its folder too, and a
      // path shorter than 12 characters is no problem.
      {"node1/DOOR.SYS", "node1/EXITINFO.BBS"},
      {"n3/DOOR.SYS", "n3/EXITINFO.BBS"},
      {"n4\\DOOR.SYS", "n4\\EXITINFO.BBS"},
      {"DOOR.SYS", "EXITINFO.BBS"},
  };
  std::filesystem::create_directory("node1");
  std::filesystem::create_directory("node2");
  // No folder is made for the n4 case: to a POSIX file system a backslash is an ordinary character
  // in a name.
  std::filesystem::create_directory("n3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop);
    std::string record = ExitRecordBytes(704, 1, 2, 3, 4);
    WriteWholeFile(c.exitFile, record);
    gDoor.DropFilePath = c.drop;
    ReadExitInfo();
    EXPECT_EQ(gBank.ExitInfoName, c.exitFile);
    EXPECT_EQ(gBank.ExitRecord, record);
    // Several cases share an exit file name, so each one removes its own and the next cannot find
    // a leftover.
    DeleteFile(c.exitFile);
  }
}

TEST_F(ExitInfoTest, RecordShorterThanItsFieldsIsInputPastEnd) {
  gDoor.DropFilePath = "DORINFO1.DEF";
  // The highest field used, kDailyKLimit, takes the bytes at offsets 451 and 452, so 452 bytes cut
  // it in half and 453 is the shortest record that holds it.
  WriteWholeFile("EXITINFO.BBS", std::string(452, 'x'));
  try {
    ReadExitInfo();
    // FAIL returns from the test, so the 453-byte half runs only after the short record has been
    // refused.
    FAIL() << "a 452-byte exit file was accepted";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 62);
  }
  WriteWholeFile("EXITINFO.BBS", ExitRecordBytes(453, 10, 20, 30, 1000));
  ReadExitInfo();
  EXPECT_EQ(ExitField(kDailyKLimit), 1000);
  EXPECT_EQ(ExitField(kTodayK), 10);
}

TEST_F(ExitInfoTest, SettlementChangesOnlyTheThreeFieldsAndKeepsTheLength) {
  // The lengths 702 and 903 stand beside 704 and 904 to show that a record is written back at the
  // length it was read, not padded or cut to one fixed size.
  for (size_t length : {702u, 704u, 903u, 904u}) {
    SCOPED_TRACE(length);
    const std::string before = ExitRecordBytes(length, 100, 40, 90, 1000);
    SignedIn(before, length < 900 ? 1 : 2, 0);
    // Seven minutes in the door, 20 of them deposited; 300 kilobytes
    // deposited.
    FakeSetClock(12, 7, 30);
    // 473 - 500 is -27, and the 7 minutes spent bring it to -20: TmLimit goes from 90 to 70 and
    // Elapsed from 40 to 60. The 30 seconds on the clock do not count as a further minute.
    gDoor.TimeLeft = 473;
    // 900 - 600 adds 300 to TodayK, from 100 to 400.
    gBank.KiloLeft = 600;
    WriteExitInfo();

    const std::string after = ReadWholeFile("EXITINFO.BBS");
    ASSERT_EQ(after.size(), length);
    EXPECT_EQ(Get16(after, kTmLimit), 70);
    EXPECT_EQ(Get16(after, kElapsed), 60);
    EXPECT_EQ(Get16(after, kTodayK), 400);
    EXPECT_EQ(Get16(after, kDailyKLimit), 1000);
    // DailyKLimit is not among the fields allowed to differ, so its bytes are held to the old ones
    // along with the filler pattern.
    EXPECT_TRUE(OnlyFieldsDiffer(before, after));
    EXPECT_FALSE(PathExists("DEBUG.LOG"));
  }
}

TEST_F(ExitInfoTest, TimeSpentCountsEveryMinuteOfTheCall) {
  // The spent column is the clock difference in minutes, carried past midnight: 23:50 to 0:10 is
  // 10 + 10 = 20.
  struct Case {
    int startHour, startMinute, hour, minute, spent;
  };
  const Case cases[] = {
      {10, 20, 10, 45, 25},
      {10, 58, 11, 3, 5},
      {10, 58, 12, 3, 65},  // two changes of hour
      {23, 50, 0, 10, 20},
      {22, 30, 1, 0, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startHour << ":" << c.startMinute << " to " << c.hour
                                    << ":" << c.minute);
    SignedIn(ExitRecordBytes(704, 0, 100, 100, 1000), 1, 0);
    gBank.StartHour = c.startHour;
    gBank.StartMinute = c.startMinute;
    FakeSetClock(c.hour, c.minute, 0);
    WriteExitInfo();
    const std::string after = ReadWholeFile("EXITINFO.BBS");
    // TimeLeft still equals StartMinutes, so the time spent is the whole settlement: with 65
    // minutes, TmLimit becomes 165 and Elapsed 35.
    EXPECT_EQ(Get16(after, kTmLimit), 100 + c.spent);
    EXPECT_EQ(Get16(after, kElapsed), 100 - c.spent);
  }
}

// A board may give more minutes than the call can hold (a day's): the
// caller is settled against the 1439 minutes he was held to, so he loses
// none of his 2000 that he did not bank.
TEST_F(ExitInfoTest, StartAboveADayIsSettledOnWhatWasBanked) {
  struct Case {
    float timeLeft;
    int tmLimit, elapsed;
  };
  // Measured from 1439, the first case has banked nothing and the second 20 minutes, giving 2000 -
  // 20 = 1980 and 40 + 20 = 60. Measured from 2000, the first would wrongly lose 561 minutes.
  for (const Case& c : {Case{1439, 2000, 40}, Case{1419, 1980, 60}}) {
    SignedIn(ExitRecordBytes(704, 0, 40, 2000, 1000), 1, 0);
    gCaller.StartMinutes = 2000;
    gBank.StartHour = 12;
    gBank.StartMinute = 0;
    gDoor.TimeLeft = c.timeLeft;
    WriteExitInfo();
    const std::string after = ReadWholeFile("EXITINFO.BBS");
    EXPECT_EQ(Get16(after, kTmLimit), c.tmLimit) << c.timeLeft;
    EXPECT_EQ(Get16(after, kElapsed), c.elapsed) << c.timeLeft;
  }
}

TEST_F(ExitInfoTest, SumsStopAtTheSixteenBitLimits) {
  // 20 minutes and 1000 kilobytes withdrawn near the top of every field...
  SignedIn(ExitRecordBytes(704, -32000, -32760, 32760, 1000), 1, 0);
  // The 20 extra minutes would take TmLimit to 32780 and Elapsed to -32780, and the 1000 kilobytes
  // would take TodayK to -33000; each must stop at its limit, since wrapping would flip the sign.
  gDoor.TimeLeft = 520;
  gBank.KiloLeft = 1900;
  WriteExitInfo();
  std::string after = ReadWholeFile("EXITINFO.BBS");
  EXPECT_EQ(Get16(after, kTmLimit), 32767);
  EXPECT_EQ(Get16(after, kElapsed), -32768);
  EXPECT_EQ(Get16(after, kTodayK), -32768);

  // ... and deposited near the bottom.
  SignedIn(ExitRecordBytes(704, 32000, 32760, -32760, 1000), 1, 0);
  gDoor.TimeLeft = 480;
  // 900 - (-100) is 1000, which would take TodayK from 32000 to 33000.
  gBank.KiloLeft = -100;
  WriteExitInfo();
  after = ReadWholeFile("EXITINFO.BBS");
  EXPECT_EQ(Get16(after, kTmLimit), -32768);
  EXPECT_EQ(Get16(after, kElapsed), 32767);
  EXPECT_EQ(Get16(after, kTodayK), 32767);
}

TEST_F(ExitInfoTest, DebugLogIsAppendedWithTheFiguresAsItems) {
  struct Case {
    int mode;
    const char* expected;
  };
  const Case cases[] = {
      {1,
       "earlier line\r\n"
       "ANN ABLE using QuickBBS 2.76+\r\n"
       "DEBUG:  TimeSpent% =  7 \r\n"
       "DEBUG:  TimeModifier% = -27 \r\n"
       "ExitInfo.UserInfo.TmLimit =  70 \r\n"
       "ExitInfo.UserInfo.Elapsed =  60 \r\n"
       "DEBUG:  KiloModifier% = -300 \r\n"
       "DEBUG:  KiloStart% =  900 \r\n"
       "DEBUG:  KiloLeft% =  1200 \r\n"
       "DEBUG:  ExitInfo.UserInfo.TodayK = -200 \r\n"},
      {2,
       "earlier line\r\n"
       "ANN ABLE using QuickBBS 2.80\r\n"
       "DEBUG:  TimeSpent% =  7 \r\n"
       "DEBUG:  TimeModifier% = -27 \r\n"
       "Q280Exit.UserInfo.TmLimit =  70 \r\n"
       "Q280Exit.UserInfo.Elapsed =  60 \r\n"
       "DEBUG:  KiloModifier% = -300 \r\n"
       "DEBUG:  KiloStart% =  900 \r\n"
       "DEBUG:  KiloLeft% =  1200 \r\n"
       "DEBUG:  Q280Exit.UserInfo.TodayK = -200 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Written afresh for each mode, so the expected text holds one settlement, and the earlier
    // line shows that the log is appended to.
    WriteWholeFile("DEBUG.LOG", "earlier line\r\n");
    SignedIn(ExitRecordBytes(c.mode == 1 ? 704 : 904, 100, 40, 90, 1000), c.mode, 1);
    FakeSetClock(12, 7, 0);
    gDoor.TimeLeft = 473;
    // More kilobytes are left than at the start, a withdrawal: KiloModifier% is 900 - 1200 = -300
    // and TodayK falls from 100 to -200. TimeModifier% is subtracted the other way round, left
    // minus start, so there a negative figure means minutes given up.
    gBank.KiloLeft = 1200;
    WriteExitInfo();
    EXPECT_EQ(ReadWholeFile("DEBUG.LOG"), c.expected);
  }
}

TEST_F(ExitInfoTest, ExitFileGoneAtReturnIsAnError) {
  SignedIn(ExitRecordBytes(704, 0, 0, 0, 0), 1, 0);
  // Removed after the sign-in has read it, so only the write on the way out can fail, with BASIC's
  // error 53, file not found.
  DeleteFile("EXITINFO.BBS");
  try {
    WriteExitInfo();
    FAIL() << "the settlement created a new exit file";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 53);
  }
  // Catches a write that raises the error but still leaves a new file behind.
  EXPECT_FALSE(PathExists("EXITINFO.BBS"));
}

}  // namespace
}  // namespace kv
