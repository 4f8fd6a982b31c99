// Deposits of minutes ("DT") and kilobytes ("DK"), driven through whole
// local calls: what the caller is told, and what reaches ACCOUNTS.DAT.
#include "bank/deposit.h"

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "bank/account_file.h"
#include "doorkit/host_account.h"
#include "tests/bank/call_fixture.h"
#include "tests/bank/refusal_case.h"

namespace kv {
namespace {

void PutCaller(const Preset& p) { PutAccount(kCaller, p); }

using DepositTest = CallTest;

TEST_F(DepositTest, MinutesMoveFromTheCallIntoTheAccount) {
  LogIn(kCaller);
  FakeType("DT\r20\r \rQ\r");
  Run();
  EXPECT_NE(transcript().find("You have 500 minutes onhand, with 60 minutes available to deposit."),
            std::string::npos);
  EXPECT_NE(transcript().find("You deposited 20 minutes, leaving 480 minutes left on hand."),
            std::string::npos);
  // The redrawn statement shows the shorter call.
  EXPECT_NE(transcript().find("Time on Hand:  480"), std::string::npos);
  auto accounts = Accounts();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].TimeBalance, 20);
  EXPECT_EQ(accounts[0].TimeDepositedToday, 20);
  EXPECT_EQ(accounts[0].TimeWithdrawnToday, -20);
}

TEST_F(DepositTest, FiveMinutesStayOnHand) {
  Limits l;
  l.maxDepositDaily = 600;
  l.maxTimeInBank = 600;
  WriteSettings(l);
  LogIn(kCaller);
  // 470 leaves 30 minutes: 31 is more than on hand, 26 and 30 leave too
  // few, 25 is the most that may go.
  FakeType("DT\r470\r \rDT\r31\r26\r30\r25\r \rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_EQ(Occurrences(t, "You only have  30 minutes on hand!"), 1);
  EXPECT_EQ(Occurrences(t, "You must leave at least 5 minutes on hand!"), 2);
  EXPECT_NE(t.find("You deposited 25 minutes, leaving 5 minutes left on hand."), std::string::npos);
  EXPECT_EQ(Accounts()[0].TimeBalance, 495);
}

Limits WithTimeInBank(int maxTimeInBank, int maxDepositDaily = 60) {
  Limits l;
  l.maxTimeInBank = maxTimeInBank;
  l.maxDepositDaily = maxDepositDaily;
  return l;
}

const RefusalCase kRefusals[] = {
    // The account total is checked before the day's maximum.
    {"AccountTotalFirst", "DT", {.timeBalance = 100, .depositedToday = 50}, WithTimeInBank(120),
     "30", "You can only have 120 minutes in your account total!"},
    {"DailyMaximum", "DT", {.depositedToday = 20}, Limits{}, "41",
     "There is a maximum deposit of 40 minutes today!"},
    // The day's maximum is checked before the minutes on hand.
    {"DailyBeforeOnHand", "DT", {}, WithTimeInBank(2000, 600), "700",
     "There is a maximum deposit of 600 minutes today!"},
    {"KilobyteTotal", "DK", {.kiloBalance = 900}, Limits{}, "101",
     "You can only have 1000 kilobytes in your account total!"},
    // Record fields are 16-bit: no deposit may carry one past its limit.
    {"BalanceField", "DT", {.timeBalance = 32757}, WithTimeInBank(40000, 40000), "20",
     "You can only have 32767 minutes in your account total!"},
    {"DepositedTodayField", "DT", {.depositedToday = 32760}, WithTimeInBank(40000, 40000), "10",
     "There is a maximum deposit of 7 minutes today!"},
    {"KiloWithdrawnTodayField", "DK", {.kiloWithdrawnToday = -32760}, Limits{}, "10",
     "You can only have 8 kilobytes in your account total!"},
};

class DepositRefusal : public RefusalTest {};

TEST_P(DepositRefusal, SaysWhyAndAsksAgain) {
  const RefusalCase& c = GetParam();
  const std::string before = RunRefusedCall(kCaller, "0\rQ\r");
  const std::string& t = transcript();
  size_t refused = t.find(c.refusal);
  ASSERT_NE(refused, std::string::npos);
  const char* question =
      c.command[1] == 'T' ? "How much time to deposit? " : "How many kilobytes to deposit? ";
  EXPECT_EQ(Occurrences(t, question), 2);
  EXPECT_NE(t.find(question, refused), std::string::npos);
  EXPECT_NE(t.find("Oh well...", refused), std::string::npos);
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), before);
}

INSTANTIATE_TEST_SUITE_P(Deposit, DepositRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DepositTest, DailyMaximumCanBeReachedExactly) {
  PutCaller({.depositedToday = 20, .withdrawnToday = 5});
  LogIn(kCaller);
  FakeType("DT\r40\r \rQ\r");
  Run();
  EXPECT_NE(transcript().find("with 40 minutes available to deposit."), std::string::npos);
  Account a = Accounts()[0];
  EXPECT_EQ(a.TimeDepositedToday, 60);
  EXPECT_EQ(a.TimeWithdrawnToday, -35);
  EXPECT_EQ(a.TimeBalance, 40);
}

class DepositCancel
    : public CallTest,
      public testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(DepositCancel, NothingOrZeroChangesNothing) {
  const auto [command, answer] = GetParam();
  PutCaller({.timeBalance = 10, .kiloBalance = 10});
  const std::string before = ReadWholeFile("ACCOUNTS.DAT");
  LogIn(kCaller);
  FakeType(std::string(command) + "\r" + answer + "\rQ\r");
  Run();
  EXPECT_NE(transcript().find("Oh well..."), std::string::npos);
  EXPECT_EQ(transcript().find("You deposited"), std::string::npos);
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), before);
}

INSTANTIATE_TEST_SUITE_P(Deposit, DepositCancel,
                         testing::Combine(testing::Values("DT", "DK"),
                                          testing::Values("", "0", "000")));

TEST_F(DepositTest, KilobytesOnHandCanAllGo) {
  LogIn(kCaller);
  // 990 of the 999 on hand, then 10 (refused: 9 left), then the last 9.
  FakeType("DK\r990\r \rDK\r10\r9\r \rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_NE(t.find("You have 999 kilobytes onhand, with 1000 kilobytes available to deposit."),
            std::string::npos);
  EXPECT_NE(t.find("You deposited 990 kilobytes, leaving 9 kilobytes left on hand."),
            std::string::npos);
  EXPECT_NE(t.find("You only have  9 kilobytes on hand!"), std::string::npos);
  EXPECT_NE(t.find("You deposited 9 kilobytes, leaving 0 kilobytes left on hand."),
            std::string::npos);
  Account a = Accounts()[0];
  EXPECT_EQ(a.KiloBalance, 999);
  EXPECT_EQ(a.KiloWithdrawnToday, -999);
  EXPECT_EQ(a.TimeBalance, 0);
}

// A host that keeps the caller's kilobytes as credits and a drop file that
// carries none: the credits are the kilobytes on hand, both on the screen
// and for the checks, and the deposit goes back through MODUSER.DAT.
TEST_F(DepositTest, KilobytesOnHandAreTheHostsCreditsWithDoor32Sys) {
  WriteWholeFile("DOOR32.SYS", "0\r\n0\r\n0\r\nA Board\r\n3\r\nANN ABLE\r\nAnn\r\n30\r\n45\r\n1\r\n1\r\n");
  WriteSettings(Limits{}, "DOOR32.SYS");
  FakeType("DK\r501\r500\r \rQ\r");
  Run("KELVANE.CFG SBBS CREDITS=512000");
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "You have 500 kilobytes onhand, with 500 kilobytes available to deposit."));
  EXPECT_TRUE(Shows(t, "You only have  500 kilobytes on hand!"));
  EXPECT_TRUE(Shows(t, "You deposited 500 kilobytes, leaving 0 kilobytes left on hand."));
  EXPECT_EQ(Accounts()[0].KiloBalance, 500);
  EXPECT_EQ(ReadWholeFile("MODUSER.DAT"), "-512000\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n");
}

// A 52-line DOOR.SYS whose line 42 is at the cap the host writes: the
// balance may be more, so minutes do not move (deposits, withdrawals,
// loans), the caller is told why, and line 42 goes back blank so that the
// host keeps its balance.
TEST_F(DepositTest, MinutesStayPutWhenTheHostsBalanceIsPastTheCap) {
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM0:";
  lines[9] = "ANN ABLE";
  lines[18] = "45";
  lines[19] = "GR";
  lines[41] = "32767";
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  WriteWholeFile("DOOR.SYS", bytes);
  WriteSettings(Limits{}, "DOOR.SYS");
  PutCaller({.kiloBalance = 5});
  FakeType("DT\r \rWT\r \rL\rT\r \rQ\r");  // deposit, withdraw, borrow
  Run("KELVANE.CFG SBBS");
  const std::string& t = transcript();
  int told = 0;
  for (size_t at = t.find(kMinutesPastCap); at != std::string::npos; at = t.find(kMinutesPastCap, at + 1)) {
    ++told;
  }
  EXPECT_EQ(told, 3);
  EXPECT_FALSE(Shows(t, "How much time"));
  EXPECT_EQ(Accounts()[0].TimeBalance, 0);
  EXPECT_EQ(Accounts()[0].TimeLoan, 0);
  std::string left = ReadWholeFile("DOOR.SYS");
  std::vector<std::string> written;
  for (size_t at = 0, end; (end = left.find("\r\n", at)) != std::string::npos; at = end + 2) {
    written.push_back(left.substr(at, end - at));
  }
  ASSERT_EQ(written.size(), 52u);
  EXPECT_EQ(written[41], "");
  EXPECT_EQ(written[40], "0");
}

}  // namespace
}  // namespace kv
