// Withdrawals of minutes ("WT") and kilobytes ("WK"), driven through whole
// local calls: the daily limits, the refusals and what reaches the files.
#include "bank/withdraw.h"

#include <ostream>
#include <string>

#include "bank/account_file.h"
#include "tests/bank/call_fixture.h"
#include "tests/bank/refusal_case.h"

namespace kv {
namespace {

void PutCaller(const Preset& p) { PutAccount(kCaller, p); }

using WithdrawTest = CallTest;

TEST_F(WithdrawTest, MinutesCappedByTheDayThenPaidOut) {
  PutCaller({.timeBalance = 100, .withdrawnToday = 20});
  LogIn(kCaller);
  // 70 is over the whole daily maximum, 50 over what is left of it today.
  FakeType("WT\r70\r50\r40\r \rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "You have 100 minutes in your account, with 40 minutes\r\n"
                       "available to withdraw.\r\n"));
  EXPECT_TRUE(Shows(t, "You may only withdraw a maximum of 40 minutes!"));
  EXPECT_TRUE(Shows(t, "You have already withdrawn  20 minutes today,\r\n"
                       "and you may only withdraw a total of 40 minutes today!"));
  EXPECT_TRUE(Shows(t, "You withdrew 40 minutes, leaving 540 minutes left on hand."));
  EXPECT_TRUE(Shows(t, "Time on Hand:  540"));
  Account a = Accounts()[0];
  EXPECT_EQ(a.TimeBalance, 60);
  EXPECT_EQ(a.TimeWithdrawnToday, 60);
  EXPECT_EQ(a.TimeDepositedToday, -40);
}

TEST_F(WithdrawTest, KilobytesCappedByWhatIsLeftOfTheDay) {
  PutCaller({.kiloBalance = 400, .kiloWithdrawnToday = 100});
  LogIn(kCaller);
  FakeType("WK\r450\r400\r \rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "You may only withdraw a maximum of 400 kilobytes!"));
  EXPECT_TRUE(Shows(t, "You withdrew 400 kilobytes, leaving 0 kilobytes in your account."));
  EXPECT_TRUE(Shows(t, "Kilobytes on Hand:  1399"));
  Account a = Accounts()[0];
  EXPECT_EQ(a.KiloBalance, 0);
  EXPECT_EQ(a.KiloWithdrawnToday, 500);
}

TEST_F(WithdrawTest, DepositsEarlierTodayWidenTheDailyRoom) {
  // 30 deposited today: 90 may come out today, still at most 60 at once.
  PutCaller({.timeBalance = 200, .depositedToday = 30, .withdrawnToday = -30});
  LogIn(kCaller);
  FakeType("WT\r61\r60\r \rWT\r30\r \rQ\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), "You may only withdraw a maximum of 90 minutes!"));
  Account a = Accounts()[0];
  EXPECT_EQ(a.TimeBalance, 110);
  EXPECT_EQ(a.TimeWithdrawnToday, 60);
  EXPECT_EQ(a.TimeDepositedToday, -60);
}

Limits WithWithdrawDaily(int minutes) {
  Limits l;
  l.maxTimeWithdrawDaily = minutes;
  return l;
}

const RefusalCase kRefusals[] = {
    {"MinutesInAccount", "WT", {.timeBalance = 30}, Limits{}, "40",
     "You only have  30 minutes in your account!"},
    {"KilobytesInAccount", "WK", {.kiloBalance = 30}, Limits{}, "40",
     "You only have  30 kilobytes in your account!"},
    // The day's limits are checked before the balance.
    {"DayMaximumBeforeBalance", "WT", {.timeBalance = 30}, Limits{}, "70",
     "You may only withdraw a maximum of 60 minutes!"},
    {"DayRemainderBeforeBalance", "WT", {.timeBalance = 30, .withdrawnToday = 20}, Limits{}, "45",
     "and you may only withdraw a total of 40 minutes today!"},
    {"KiloDayRemainderBeforeBalance", "WK", {.kiloBalance = 30, .kiloWithdrawnToday = 480},
     Limits{}, "25", "You may only withdraw a maximum of 20 kilobytes!"},
    // Record fields are 16-bit: no withdrawal may carry one past its limit.
    {"WithdrawnTodayField", "WT", {.timeBalance = 100, .withdrawnToday = 32760},
     WithWithdrawDaily(40000), "10", "and you may only withdraw a total of 7 minutes today!"},
    {"DepositedTodayField", "WT", {.timeBalance = 100, .depositedToday = -32760},
     WithWithdrawDaily(60), "10", "and you may only withdraw a total of 8 minutes today!"},
};

class WithdrawRefusal : public RefusalTest {};

TEST_P(WithdrawRefusal, SaysWhyAndAsksAgain) {
  const RefusalCase& c = GetParam();
  const std::string before = RunRefusedCall(kCaller, "\rQ\r");
  const std::string& t = transcript();
  size_t refused = t.find(c.refusal);
  ASSERT_NE(refused, std::string::npos);
  const char* question =
      c.command[1] == 'T' ? "How much time to withdraw? " : "How many kilobytes to withdraw? ";
  EXPECT_NE(t.find(question, refused), std::string::npos);
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), before);
}

INSTANTIATE_TEST_SUITE_P(Withdraw, WithdrawRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(WithdrawTest, KilobytesOnHandStaySixteenBit) {
  // On QuickBBS the kilobytes on hand come from the exit file and may lie
  // near the top of the field.
  std::string exitRecord(704, '\0');
  exitRecord[451] = static_cast<char>(32760 & 0xFF);
  exitRecord[452] = static_cast<char>(32760 >> 8);
  WriteWholeFile("EXITINFO.BBS", exitRecord);
  PutCaller({.kiloBalance = 100});
  LogIn(kCaller);
  FakeType("WK\r10\r7\r \rQ\r");
  Run("KELVANE.CFG LOCAL /X1");
  EXPECT_TRUE(Shows(transcript(), "You may only withdraw a maximum of 7 kilobytes!"));
  EXPECT_TRUE(Shows(transcript(), "Kilobytes on Hand:  32767"));
  EXPECT_EQ(Accounts()[0].KiloBalance, 93);
}

TEST_F(WithdrawTest, EmptyAccountIsToldWithoutAQuestion) {
  struct Case {
    const char* command;
    const char* text;
    const char* question;
  };
  const Case cases[] = {
      {"WT", "You don't have any time in your account!!", "How much time to withdraw?"},
      {"WK", "You don't have any kilobytes in your account!!", "How many kilobytes to withdraw?"},
  };
  PutCaller({});
  LogIn(kCaller);
  for (const Case& c : cases) FakeType(std::string(c.command) + "\r \r");
  FakeType("Q\r");
  Run();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(Shows(transcript(), c.text));
    EXPECT_FALSE(Shows(transcript(), c.question));
  }
}

TEST_F(WithdrawTest, NothingOrZeroCancels) {
  PutCaller({.timeBalance = 50, .kiloBalance = 50});
  const std::string before = ReadWholeFile("ACCOUNTS.DAT");
  LogIn(kCaller);
  FakeType("WT\r\rWT\r000\rWK\r0\rQ\r");
  Run();
  const std::string& t = transcript();
  size_t first = t.find("Nevermind then!");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(t.find("Nevermind then!", first + 1), std::string::npos);
  EXPECT_TRUE(Shows(t, "Nevermind..."));
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), before);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// A call holds at most a day's minutes (1439): more is not paid out, so no
// minute leaves the account without reaching the caller.
TEST_F(CallTest, WithdrawalNeverTakesTheCallPastADaysMinutes) {
  Limits l;
  l.maxTimeInBank = 5000;
  l.maxTimeWithdrawDaily = 2000;
  WriteSettings(l);
  Account a;
  a.AcctName = FitText("JOHN DOE", kAcctNameWidth);
  a.TimeBalance = 1200;
  WriteWholeFile("ACCOUNTS.DAT", EncodeAccount(a));
  LogIn("JOHN DOE");
  FakeType("WT\r");
  FakeType("999\r");
  FakeType("939\r");
  FakeType(" ");
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_NE(transcript().find("You may only withdraw a maximum of 939 minutes!"), std::string::npos);
  EXPECT_EQ(Accounts()[0].TimeBalance, 1200 - 939);
  EXPECT_NE(transcript().find("leaving 1439 minutes left on hand."), std::string::npos);
}

// The host takes the minutes withdrawn into its balance: no more than it
// can store is paid out, and what is paid out goes back on MODUSER.DAT.
TEST_F(CallTest, WithdrawalNeverTakesTheHostsBalancePastWhatItStores) {
  WriteWholeFile("DOOR32.SYS", "0\r\n0\r\n0\r\nA Board\r\n3\r\nANN ABLE\r\nAnn\r\n30\r\n45\r\n1\r\n1\r\n");
  WriteSettings(Limits{}, "DOOR32.SYS");
  PutAccount(kCaller, {.timeBalance = 50});
  FakeType("WT\r20\r7\r \rQ\r");
  ASSERT_EQ(Run("KELVANE.CFG SBBS MINUTES=2147483640"), 0);
  EXPECT_TRUE(Shows(transcript(), "You may only withdraw a maximum of 7 minutes!"));
  EXPECT_EQ(Accounts()[0].TimeBalance, 43);
  EXPECT_EQ(ReadWholeFile("MODUSER.DAT"), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n7\r\n");
}

}  // namespace
}  // namespace kv
