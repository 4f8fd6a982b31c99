// Deposits and withdrawals are checked on the account as it stands on disk,
// under its lock, in the same step as the change: another node that spent
// or banked while this caller sat at the amount prompt is seen, and two
// nodes can never both spend the same minutes.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bank/account_file.h"
#include "platform/fake_platform.h"
#include "tests/bank/call_fixture.h"
#include "tests/bank/shared_barrier.h"

namespace kv {
namespace {

// What another node does to record 1 while the caller is at the prompt.
struct OtherNode {
  int timeBalance, kiloBalance, depositedToday, withdrawnToday, kiloWithdrawnToday;
};

void ChangeOnDisk(const OtherNode& by) {
  std::string bytes = ReadWholeFile("ACCOUNTS.DAT");
  Account a = DecodeAccount(reinterpret_cast<const uint8_t*>(bytes.data()));
  a.TimeBalance = static_cast<int16_t>(a.TimeBalance + by.timeBalance);
  a.KiloBalance = static_cast<int16_t>(a.KiloBalance + by.kiloBalance);
  a.TimeDepositedToday = static_cast<int16_t>(a.TimeDepositedToday + by.depositedToday);
  a.TimeWithdrawnToday = static_cast<int16_t>(a.TimeWithdrawnToday + by.withdrawnToday);
  a.KiloWithdrawnToday = static_cast<int16_t>(a.KiloWithdrawnToday + by.kiloWithdrawnToday);
  WriteWholeFile("ACCOUNTS.DAT", EncodeAccount(a) + bytes.substr(kAccountLength));
}

struct StaleCase {
  const char* name;
  const char* command;
  Preset preset;
  OtherNode other;
  const char* amount;
  const char* refusal;  // with the fresh figures
};

void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

const StaleCase kStale[] = {
    // The menu showed 60 in the account; 50 of it were given away elsewhere.
    {"GivenElsewhere", "WT", {.timeBalance = 60}, {-50, 0, 0, 0, 0}, "60",
     "You only have  10 minutes in your account!"},
    {"KilobytesWithdrawnElsewhere", "WK", {.kiloBalance = 300}, {0, -300, 0, 0, 300}, "100",
     "You only have  0 kilobytes in your account!"},
    {"DayUsedElsewhere", "WT", {.timeBalance = 200}, {-40, 0, 0, 40, 0}, "30",
     "and you may only withdraw a total of 20 minutes today!"},
    {"DepositedElsewhere", "DT", {.timeBalance = 100}, {180, 0, 0, 0, 0}, "30",
     "You can only have 300 minutes in your account total!"},
    {"DayDepositedElsewhere", "DT", {}, {50, 0, 50, -50, 0}, "20",
     "There is a maximum deposit of 10 minutes today!"},
    {"KilobytesDepositedElsewhere", "DK", {.kiloBalance = 500}, {0, 450, 0, 0, -450}, "100",
     "You can only have 1000 kilobytes in your account total!"},
};

class StaleCopy : public CallTest, public testing::WithParamInterface<StaleCase> {};

TEST_P(StaleCopy, IsNeverWhatDecides) {
  const StaleCase& c = GetParam();
  PutAccount(kCaller, c.preset);
  LogIn(kCaller);
  FakeType(std::string(c.command) + "\r");
  FakeAct([&] { ChangeOnDisk(c.other); });
  FakeType(std::string(c.amount) + "\r0\rQ\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), c.refusal)) << transcript();
  // Only the other node's change is on disk.
  Account a = Accounts()[0];
  EXPECT_EQ(a.TimeBalance, c.preset.timeBalance + c.other.timeBalance);
  EXPECT_EQ(a.KiloBalance, c.preset.kiloBalance + c.other.kiloBalance);
  EXPECT_EQ(a.TimeWithdrawnToday, c.preset.withdrawnToday + c.other.withdrawnToday);
}

INSTANTIATE_TEST_SUITE_P(Bank, StaleCopy, testing::ValuesIn(kStale),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CallTest, ChangesOfOtherNodesAreKeptByAnAcceptedAmount) {
  PutAccount(kCaller, {.timeBalance = 60});
  LogIn(kCaller);
  FakeType("WT\r");
  FakeAct([] { ChangeOnDisk({25, 0, 25, -25, 0}); });
  FakeType("20\r \rQ\r");
  Run();
  Account a = Accounts()[0];
  EXPECT_EQ(a.TimeBalance, 65);
  EXPECT_EQ(a.TimeDepositedToday, 5);
  EXPECT_EQ(a.TimeWithdrawnToday, -5);
}

// Two nodes on one account of 60 minutes and 300 kilobytes: both have the
// whole balance on screen and press Enter at the same moment.
TEST_F(CallTest, TwoNodesWithdrawingTheWholeBalanceArePaidOnce) {
  for (const char* command : {"WT\r", "WK\r"}) {
    PutAccount(kCaller, {.timeBalance = 60, .kiloBalance = 300});
    SharedBarrier bothAtPrompt(2);
    std::vector<pid_t> nodes;
    for (int node = 0; node < 2; ++node) {
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::alarm(30);
        ResetCall();
        LogIn(kCaller);
        FakeType(command);
        FakeType(command[1] == 'T' ? "60" : "300");
        FakeAct([&] { bothAtPrompt.Wait(); });
        FakeType("\r \r \rQ\r");
        Run();
        _exit(Shows(transcript(), "You withdrew") ? 10 : 20);
      }
      nodes.push_back(pid);
    }
    int paid = 0;
    for (pid_t pid : nodes) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      paid += WEXITSTATUS(status) == 10 ? 1 : 0;
    }
    EXPECT_EQ(paid, 1) << command;
    Account a = Accounts()[0];
    EXPECT_EQ(a.TimeBalance, command[1] == 'T' ? 0 : 60);
    EXPECT_EQ(a.KiloBalance, command[1] == 'T' ? 300 : 0);
    EXPECT_EQ(a.TimeWithdrawnToday, command[1] == 'T' ? 60 : 0);
    EXPECT_EQ(a.KiloWithdrawnToday, command[1] == 'T' ? 0 : 300);
  }
}

}  // namespace
}  // namespace kv
