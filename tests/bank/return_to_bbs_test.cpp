// The way back to the BBS ("Q"): the sign-off screen, and on QuickBBS
// boards the settlement of the call into EXITINFO.BBS (and DEBUG.LOG),
// driven through whole local calls.
#include "bank/return_to_bbs.h"

#include <string>
#include <tuple>
#include <vector>

#include "bank/account_file.h"
#include "platform/platform.h"
#include "tests/bank/call_fixture.h"
#include "tests/bank/exit_record.h"

namespace kv {
namespace {

// An exit record as the board wrote it: TodayK 100, Elapsed 40, TmLimit 90
// and a daily allowance of 1000 kilobytes, in a pattern of other bytes.
std::string BoardExitRecord(size_t length) { return ExitRecordBytes(length, 100, 40, 90, 1000); }

std::vector<std::string> LinesFrom(const std::string& text, size_t at) {
  std::vector<std::string> lines;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

using ReturnTest = CallTest;

TEST_F(ReturnTest, SignOffScreenThenTheDoorExit) {
  LogIn(kCaller);
  FakeType("Q\r");
  Run();
  const std::string& t = transcript();
  size_t start = t.find(" Thanks for using\r\n");
  ASSERT_NE(start, std::string::npos);
  std::vector<std::string> lines = LinesFrom(t, start);
  ASSERT_GE(lines.size(), 12u);
  // Five banner lines drawn with box characters (CP437 179-218) only.
  for (size_t i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const std::string& line = lines[i];
    bool drawn = false;
    for (char c : line) {
      auto b = static_cast<uint8_t>(c);
      EXPECT_TRUE(c == ' ' || (b >= 179 && b <= 218)) << "byte " << int{b};
      drawn = drawn || c != ' ';
    }
    EXPECT_TRUE(drawn);
  }
  EXPECT_EQ(lines[6], " Version 1.00");
  EXPECT_FALSE(lines[7].empty());  // the credit line
  EXPECT_EQ(lines[8], " " + std::string(44, '\xCD'));
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], " HAVE A NICE DAY!!!!");
  // The door exit follows the sign-off, three seconds later.
  EXPECT_NE(t.find("Returning to The Test Board", start), std::string::npos);
  EXPECT_GE(SecondsSinceMidnight(), 12 * 3600 + 3);
}

class QuickBbsReturn : public CallTest,
                       public testing::WithParamInterface<std::tuple<const char*, size_t>> {};

// Boards write records of 702 or 704 bytes (2.7x) and 903 or 904 (2.8x).
TEST_P(QuickBbsReturn, DepositIsSettledIntoTheExitFile) {
  const auto [mode, length] = GetParam();
  const std::string before = BoardExitRecord(length);
  WriteWholeFile("EXITINFO.BBS", before);
  LogIn(kCaller);
  FakeType("DT\r20\r \rQ\r");
  Run(std::string("KELVANE.CFG LOCAL ") + mode);
  const std::string after = ReadWholeFile("EXITINFO.BBS");
  EXPECT_TRUE(OnlyFieldsDiffer(before, after));
  EXPECT_EQ(Get16(after, kTmLimit), 70);
  EXPECT_EQ(Get16(after, kElapsed), 60);
  EXPECT_EQ(Get16(after, kTodayK), 100);
  // Without /D nothing is logged.
  EXPECT_FALSE(PathExists("DEBUG.LOG"));
  EXPECT_EQ(Accounts()[0].TimeBalance, 20);
}

INSTANTIATE_TEST_SUITE_P(Return, QuickBbsReturn,
                         testing::Values(std::make_tuple("/X1", size_t{702}),
                                         std::make_tuple("/X1", size_t{704}),
                                         std::make_tuple("/X2", size_t{903}),
                                         std::make_tuple("/X2", size_t{904})));

TEST_F(ReturnTest, KilobytesWithdrawnAreLoggedAndTakenOffTodayK) {
  Account a;
  a.AcctName = kCaller;
  a.KiloBalance = 400;
  WriteWholeFile("ACCOUNTS.DAT", EncodeAccount(a));
  const std::string before = BoardExitRecord(704);
  WriteWholeFile("EXITINFO.BBS", before);
  LogIn(kCaller);
  FakeType("WK\r300\r \rQ\r");
  Run("KELVANE.CFG LOCAL /X1 /D");
  const std::string after = ReadWholeFile("EXITINFO.BBS");
  EXPECT_TRUE(OnlyFieldsDiffer(before, after));
  EXPECT_EQ(Get16(after, kTodayK), -200);
  EXPECT_EQ(ReadWholeFile("DEBUG.LOG"),
            "ANN ABLE using QuickBBS 2.76+\r\n"
            "DEBUG:  TimeSpent% =  0 \r\n"
            "DEBUG:  TimeModifier% =  0 \r\n"
            "ExitInfo.UserInfo.TmLimit =  90 \r\n"
            "ExitInfo.UserInfo.Elapsed =  40 \r\n"
            "DEBUG:  KiloModifier% = -300 \r\n"
            "DEBUG:  KiloStart% =  900 \r\n"
            "DEBUG:  KiloLeft% =  1200 \r\n"
            "DEBUG:  ExitInfo.UserInfo.TodayK = -200 \r\n");
}

TEST_F(ReturnTest, LookingOnlyLeavesTheExitFileAsItWas) {
  const std::string before = BoardExitRecord(904);
  WriteWholeFile("EXITINFO.BBS", before);
  LogIn(kCaller);
  FakeType("A\r \rQ\r");
  Run("KELVANE.CFG LOCAL /X2");
  EXPECT_EQ(ReadWholeFile("EXITINFO.BBS"), before);
}

TEST_F(ReturnTest, DebugWithoutQuickBbsLogsNothing) {
  LogIn(kCaller);
  FakeType("DT\r20\r \rQ\r");
  Run("KELVANE.CFG LOCAL /D");
  EXPECT_FALSE(PathExists("DEBUG.LOG"));
  EXPECT_FALSE(PathExists("EXITINFO.BBS"));
  EXPECT_EQ(Accounts()[0].TimeBalance, 20);
}

// Every way out that writes the drop file back settles the exit file (and
// logs with /D); only "Q" shows the sign-off screen.
TEST_F(ReturnTest, CallEndedOtherwiseIsSettledToo) {
  struct Case {
    const char* way;
    int scanCode;  // a sysop key after the deposit, or 0: no key at all
  };
  for (const Case& c : {Case{"keyboard time-out", 0}, Case{"sysop's return key", 66}}) {
    SCOPED_TRACE(c.way);
    TearDown();
    SetUp();
    const std::string before = BoardExitRecord(704);
    WriteWholeFile("EXITINFO.BBS", before);
    LogIn(kCaller);
    FakeType("DT\r20\r \r");
    if (c.scanCode != 0) FakeTypeExtended(c.scanCode, 30);
    Run("KELVANE.CFG LOCAL /X1 /D");
    const std::string after = ReadWholeFile("EXITINFO.BBS");
    EXPECT_TRUE(OnlyFieldsDiffer(before, after));
    EXPECT_EQ(Get16(after, kTmLimit), 70);
    EXPECT_EQ(Get16(after, kElapsed), 60);
    EXPECT_EQ(Occurrences(ReadWholeFile("DEBUG.LOG"), "ANN ABLE using QuickBBS 2.76+"), 1);
    EXPECT_FALSE(Shows(transcript(), " Thanks for using"));
    EXPECT_EQ(Accounts()[0].TimeBalance, 20);
  }
}

}  // namespace
}  // namespace kv
