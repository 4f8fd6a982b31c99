// Hosts that read nothing back: with NOREADBACK every move between the call
// and the bank is refused and nothing changes; with BANKGAME the bank runs
// and the caller is told it is a game.
#include "doorkit/host_readback.h"

#include <string>

#include "bank/account_file.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

using HostReadbackTest = CallTest;

TEST_F(HostReadbackTest, NoReadBackRefusesEveryMoveAndChangesNothing) {
  Preset p;
  p.timeBalance = 50;
  p.kiloBalance = 100;
  PutAccount(kCaller, p);
  LogIn(kCaller);
  FakeType("DT\r20\rDK\r20\rWT\r20\rWK\r20\rQ\r");
  Run("KELVANE.CFG LOCAL NOREADBACK");
  const std::string& t = transcript();
  EXPECT_EQ(Occurrences(t, "so nothing can be deposited, withdrawn or borrowed here."), 4) << t;
  EXPECT_FALSE(Shows(t, "You deposited"));
  EXPECT_FALSE(Shows(t, "You withdrew"));
  EXPECT_FALSE(Shows(t, "Note: on this board the bank is a game."));
  auto accounts = Accounts();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].TimeBalance, 50);
  EXPECT_EQ(accounts[0].KiloBalance, 100);
  EXPECT_EQ(accounts[0].TimeDepositedToday, 0);
}

TEST_F(HostReadbackTest, BankGameTellsTheCallerAndRuns) {
  LogIn(kCaller);
  FakeType(" DT\r20\r \rQ\r");
  Run("KELVANE.CFG LOCAL BANKGAME");
  const std::string& t = transcript();
  EXPECT_EQ(Occurrences(t, "Note: on this board the bank is a game."), 1);
  EXPECT_TRUE(Shows(t, "You deposited 20 minutes"));
  EXPECT_EQ(Accounts()[0].TimeBalance, 20);
}

}  // namespace
}  // namespace kv
