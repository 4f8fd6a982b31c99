// Callers the bank cannot give an account: one named DELETED (the mark of
// a free record) and a new caller when all 32767 records are taken. Each is
// told why and sent back to the board; no account is touched and the
// sysop finds a line in KVERROR.LOG.
#include <string>

#include "bank/account_file.h"
#include "platform/files.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

using TurnedAwayTest = CallTest;

// A free record that still holds minutes (freed by the sysop), and ANN.
std::string BankWithAFreeRecord() {
  Account freed = Named("DELETED", 120);
  freed.KiloBalance = 40;
  PutAccounts({freed, Named(kCaller, 10)});
  return ReadWholeFile("ACCOUNTS.DAT");
}

TEST_F(TurnedAwayTest, NoAccountUnderTheNameThatMarksFreeRecords) {
  // Typed as a caller might: any case, or with blanks around it. (With
  // blanks and more behind it, "Deleted" is another name: names are
  // cleaned of runs of blanks before they are cut to 25 characters.)
  for (const std::string& name : {std::string("DELETED"), std::string("deleted"), std::string("  Deleted   ")}) {
    SCOPED_TRACE(name);
    const std::string before = BankWithAFreeRecord();
    ResetCall();
    LogIn(name);
    FakeType("Q\r");
    EXPECT_EQ(Run(), 0);
    const std::string& t = transcript();
    EXPECT_TRUE(Shows(t, "Sorry, the name DELETED marks a free account in this bank,\r\n"
                         "so no account can be opened under it. Please call again under your own name."));
    EXPECT_TRUE(Shows(t, "Returning you to The Test Board"));
    EXPECT_FALSE(Shows(t, "Statement For:"));
    EXPECT_FALSE(Shows(t, "DOUBLE CHECK"));
    EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), before);
    EXPECT_TRUE(Shows(ReadWholeFile("KVERROR.LOG"),
                      " was turned away on 12:00:00, 12-14-2026: the name DELETED marks free "
                      "accounts.\r\n"));
    DeleteFile("KVERROR.LOG");
  }
  // The next new caller still gets the free record, cleared.
  ResetCall();
  LogIn("BOB BAKER");
  FakeType("Q\r");
  Run();
  EXPECT_EQ(Accounts()[0].AcctName, FitText("BOB BAKER", kAcctNameWidth));
  EXPECT_EQ(Accounts()[0].TimeBalance, 0);
}

TEST_F(TurnedAwayTest, FullBankIsToldPlainly) {
  std::string bytes;
  for (int n = 1; n < 32767; ++n) bytes += EncodeAccount(Named("AL"));
  bytes += EncodeAccount(Named(kCaller, 5));
  WriteWholeFile("ACCOUNTS.DAT", bytes);

  LogIn("NEW COMER");
  FakeType("Q\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Shows(transcript(),
                    "Sorry, the bank is full: all 32767 accounts are taken, so there is no room\r\n"
                    "for a new account. Please tell the sysop."));
  EXPECT_FALSE(Shows(transcript(), "DOUBLE CHECK"));
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), bytes);
  EXPECT_EQ(ReadWholeFile("KVERROR.LOG"),
            "Caller NEW COMER was turned away on 12:00:00, 12-14-2026: the bank is full (32767 "
            "accounts), no room for a new account.\r\n");

  // A caller who has an account still banks.
  ResetCall();
  LogIn(kCaller);
  FakeType("Q\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Shows(transcript(), "Account #:  32767"));
}

}  // namespace
}  // namespace kv
