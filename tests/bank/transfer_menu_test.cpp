// Transfers and requests ("TT", "TK") through whole calls: the menu, the
// order of the checks, what reaches both records and the notes.
#include "bank/transfer_menu.h"

#include <cstdio>
#include <string>

#include "bank/account_file.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

// ANN (record 1) gives to BOB (record 2).
void PutAnnAndBob(int annMinutes, int annKilos, int bobMinutes = 0, int bobKilos = 0) {
  Account ann = Named(kCaller, annMinutes), bob = Named("BOB BAKER", bobMinutes);
  ann.KiloBalance = static_cast<int16_t>(annKilos);
  bob.KiloBalance = static_cast<int16_t>(bobKilos);
  PutAccounts({ann, bob});
}

using TransferTest = CallTest;

TEST_F(TransferTest, MinutesGiftMovesBothBalancesAndLeavesANote) {
  PutAnnAndBob(50, 0, 10);
  LogIn(kCaller);
  FakeType("TT\r1\r2\r30\rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "Transfer Time To Another Account\r\n" + std::string(32, '\xC4') +
                           "\r\n\r\n1) Give time to someone\r\n2) Request time from someone\r\n"
                           "3) Account Listing\r\n\r\n\r\nWhich one, [ENTER] quits? 1"));
  EXPECT_TRUE(Shows(t, "ACCOUNT NUMBER to transfer to? 2\r\nHow much time to give them? 30")) << t;
  EXPECT_TRUE(Shows(t, "Feeling in a generous mood today?  Time transfered..."));
  std::vector<Account> a = Accounts();
  EXPECT_EQ(a[0].TimeBalance, 20);
  EXPECT_EQ(a[0].TimeDepositedToday, -30);
  EXPECT_EQ(a[1].TimeBalance, 40);
  EXPECT_EQ(a[1].NoteWaiting, 1);
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].ToAcct, 2);
  EXPECT_EQ(Notes()[0].FromAcct, 1);
  EXPECT_EQ(Notes()[0].NoteText, FitText("@X0BI gave you @X0E30 @X0Bminutes!", kNoteTextWidth));
}

struct GiftCase {
  const char* name;
  const char* keys;  // after "TT\r1\r2\r" or "TK\r1\r2\r"
  bool minutes;
  int annMinutes, annKilos, bobMinutes, bobKilos;
  const char* refusal;  // empty when the gift is made
};

void PrintTo(const GiftCase& c, std::ostream* os) { *os << c.name; }

// The limits: 30 minutes and 300 kilobytes a gift, 1000 kilobytes an account.
const GiftCase kGifts[] = {
    {"WholeBalance", "25\r", true, 25, 0, 0, 0, ""},
    {"OneMoreThanTheBalance", "26\r", true, 25, 0, 0, 0, "You don't have that much in your account!"},
    // The balance is checked before the gift maximum.
    {"BalanceBeforeMaximum", "40\r", true, 25, 0, 0, 0, "You don't have that much in your account!"},
    {"MinutesMaximum", "30\r", true, 100, 0, 0, 0, ""},
    {"OverMinutesMaximum", "31\r", true, 100, 0, 0, 0,
     "You can only transfer a maximum of  30minutes."},
    {"ReceiverWouldWrap", "30\r", true, 100, 0, 32750, 0,
     "That would give that person more minutes than an account can hold!\r\n"
     "You can give them a maximum of 17 minutes!"},
    {"KiloWholeBalance", "200\r", false, 0, 200, 0, 0, ""},
    {"KiloOneMore", "201\r", false, 0, 200, 0, 0, "You don't have that much in your account!"},
    {"OverKiloMaximum", "301\r", false, 0, 500, 0, 0,
     "You can only transfer a maximum of  300 kilobytes!"},
    {"ReceiverFull", "200\r", false, 0, 500, 0, 900,
     "That would give that person more kilobytes than is allowed in their account!\r\n"
     "You can give them a maximum of 100 kilobytes!"},
    {"ReceiverAboveTheMaximum", "10\r", false, 0, 500, 0, 1200,
     "You can give them a maximum of 0 kilobytes!"},
};

class Gift : public CallTest, public testing::WithParamInterface<GiftCase> {};

TEST_P(Gift, ChecksInOrder) {
  const GiftCase& c = GetParam();
  PutAnnAndBob(c.annMinutes, c.annKilos, c.bobMinutes, c.bobKilos);
  const std::string before = ReadWholeFile("ACCOUNTS.DAT");
  LogIn(kCaller);
  FakeType(std::string(c.minutes ? "TT" : "TK") + "\r1\r2\r" + c.keys + "\rQ\r");
  Run();
  const std::string& t = transcript();
  const int amount = std::stoi(c.keys);
  std::vector<Account> a = Accounts();
  if (*c.refusal == '\0') {
    EXPECT_TRUE(Shows(t, "Feeling in a generous mood today?"));
    EXPECT_EQ(c.minutes ? a[0].TimeBalance : a[0].KiloBalance,
              (c.minutes ? c.annMinutes : c.annKilos) - amount);
    EXPECT_EQ(c.minutes ? a[1].TimeBalance : a[1].KiloBalance,
              (c.minutes ? c.bobMinutes : c.bobKilos) + amount);
  } else {
    EXPECT_TRUE(Shows(t, c.refusal)) << t;
    EXPECT_FALSE(Shows(t, "Feeling in a generous mood today?"));
    // Back at the transfer menu, no record or note touched.
    EXPECT_EQ(Occurrences(t, "Which one, [ENTER] quits? "), 2);
    EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), before);
    EXPECT_TRUE(Notes().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Transfer, Gift, testing::ValuesIn(kGifts),
                         [](const auto& param) { return std::string(param.param.name); });

// A hang-up right after a kilobyte gift: the giver's record is on disk
// already, so no kilobytes were made from nothing.
TEST_F(TransferTest, KilobyteGiftIsWrittenAtOnce) {
  PutAnnAndBob(0, 300);
  LogIn(kCaller);
  FakeType("TK\r1\r2\r120\r");  // then nobody types: the keyboard time-out
  Run();
  ASSERT_TRUE(Shows(transcript(), "Kilobytes transfered..."));
  std::vector<Account> a = Accounts();
  EXPECT_EQ(a[0].KiloBalance, 180);
  EXPECT_EQ(a[1].KiloBalance, 120);
}

TEST_F(TransferTest, GiftToOneselfMovesNothingButTheDaysDeposits) {
  PutAnnAndBob(50, 0);
  LogIn(kCaller);
  FakeType("TT\r1\r1\r20\rQ\r");
  Run();
  Account a = Accounts()[0];
  EXPECT_EQ(a.TimeBalance, 50);
  EXPECT_EQ(a.TimeDepositedToday, -20);
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].ToAcct, 1);
}

TEST_F(TransferTest, RequestLeavesOnlyANote) {
  PutAnnAndBob(0, 0, 70);
  const std::string before = ReadWholeFile("ACCOUNTS.DAT");
  LogIn(kCaller);
  FakeType("TK\r2\r2\r450\r \rQ\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), "ACCOUNT NUMBER to request kilobytes from? 2\r\n"
                                  "How many kilobytes to ask for? 450"));
  EXPECT_TRUE(Shows(transcript(), "Your request has been saved as a note to the user,\r\n"
                                  "and they will see it next time they get on!"));
  std::vector<Account> a = Accounts();
  EXPECT_EQ(a[1].TimeBalance, 70);
  EXPECT_EQ(a[1].NoteWaiting, 1);
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].NoteText,
            FitText("@X0BCan I have @X0E450 @X0Bkilobytes from you please?!", kNoteTextWidth));
}

TEST_F(TransferTest, AccountNumbersOutsideTheFileGoBackToTheMenu) {
  PutAnnAndBob(50, 0);
  const std::string before = ReadWholeFile("ACCOUNTS.DAT");
  LogIn(kCaller);
  // 0, Enter alone and 3 (past the last record), for a gift and a request.
  FakeType("TT\r1\r0\r1\r\r1\r3\r2\r3\r\rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_EQ(Occurrences(t, "That user doesn't exist!"), 2);
  EXPECT_EQ(Occurrences(t, "Which one, [ENTER] quits? "), 5);
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), before);
  EXPECT_FALSE(PathExists("MESSAGES.DAT") && !Notes().empty());
}

// A free ("DELETED") record holds no account: a gift or a request to it is
// refused as for a number past the last record, whether it was free when
// its number was typed or was freed (by the maintenance, say) while the
// amount was typed.
TEST_F(TransferTest, FreeRecordsTakeNoGiftsNorRequests) {
  struct Case {
    const char* label;
    const char* keys;
    bool freedLater;
  } cases[] = {
      {"gift to a free record", "TT\r1\r2\r", false},
      {"request to a free record", "TT\r2\r2\r", false},
      {"gift, record freed meanwhile", "TT\r1\r2\r", true},
      {"request, record freed meanwhile", "TK\r2\r2\r", true},
  };
  for (const Case& c : cases) {
    ResetCall();
    std::remove("MESSAGES.DAT");
    PutAccounts({Named(kCaller, 50), Named(c.freedLater ? "BOB BAKER" : "DELETED")});
    LogIn(kCaller);
    FakeType(c.keys);
    if (c.freedLater) {
      FakeAct([] { PutAccounts({Named(kCaller, 50), Named("DELETED")}); });
      FakeType("20\r");
    }
    FakeType("\rQ\r");  // back at the menu: Enter leaves it
    Run();
    EXPECT_EQ(Occurrences(transcript(), "That user doesn't exist!"), 1) << c.label;
    std::vector<Account> a = Accounts();
    EXPECT_EQ(a[0].TimeBalance, 50) << c.label;
    EXPECT_EQ(EncodeAccount(a[1]), EncodeAccount(Named("DELETED"))) << c.label;
    EXPECT_TRUE(Notes().empty()) << c.label;
  }
}

}  // namespace
}  // namespace kv
