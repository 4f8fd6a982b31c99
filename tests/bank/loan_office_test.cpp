// The loan office ("L") through whole calls: borrowing up to the maximum,
// paying back, and the refusals. Limits: 30 minutes and 200 kilobytes.
#include "bank/loan_office.h"

#include <string>

#include "bank/account_file.h"
#include "platform/fake_platform.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

using LoanOfficeTest = CallTest;

TEST_F(LoanOfficeTest, BorrowTheMaximumAfterOneMoreIsRefused) {
  LogIn(kCaller);
  FakeType("L\rt\r31\r30\r \rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "K e l v a n e -+- Loan Office\r\n\r\n" + std::string(64, '\xC4') +
                           "\r\nOur bank will loan you a maximum of 30 minutes today,\r\n"
                           "and a maximum of 200 kilobytes today.\r\n"
                           "Lucky you!  There is a 5% Interest Rate Today!\r\n"));
  EXPECT_TRUE(Shows(t, "Request a loan of Time or Kilobytes, (T/K)? t"));
  EXPECT_TRUE(Shows(t, "How much time would you like to borrow? 31\r\n"
                       "HEY!  Can't you READ?!  We will ONLY loan you a MAXimum of 30 minutes today!\r\n"
                       "How much time would you like to borrow? 30\r\n"
                       "You now have 530 minutes on hand."));
  EXPECT_TRUE(Shows(t, "Time on Hand:  530"));
  EXPECT_EQ(Accounts()[0].TimeLoan, 30);
}

TEST_F(LoanOfficeTest, KilobyteLoanIsPaidOutOnHand) {
  LogIn(kCaller);
  FakeType("L\rK\r200\r \rQ\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), "You now have 1199 kilobytes on hand."));
  EXPECT_EQ(Accounts()[0].KiloLoan, 200);
}

TEST_F(LoanOfficeTest, NoLoanWhileTheAccountHoldsThatKind) {
  PutAccount(kCaller, {.timeBalance = 5});
  LogIn(kCaller);
  FakeType("L\rT\r \rL\rK\r50\r \rL\r\rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "Why do you need a loan?  You still have time in your account!"));
  EXPECT_TRUE(Shows(t, "You now have 1049 kilobytes on hand."));
  Account a = Accounts()[0];
  EXPECT_EQ(a.TimeLoan, 0);
  EXPECT_EQ(a.KiloLoan, 50);
}

// A loan taken meanwhile on another node of the same caller: no second.
TEST_F(LoanOfficeTest, OneLoanAtATimeAlsoAcrossNodes) {
  LogIn(kCaller);
  FakeType("L\rT\r");
  FakeAct([] {
    Account a = Named(kCaller);
    a.KiloLoan = 100;
    PutAccounts({a});
  });
  FakeType("20\r \rQ\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), "You already have a loan with us!  Pay that one off first."));
  Account a = Accounts()[0];
  EXPECT_EQ(a.TimeLoan, 0);
  EXPECT_EQ(a.KiloLoan, 100);
}

// A time loan of 600: the sign-in takes 495 of the 500 minutes on hand,
// 105 stay owed with 5 minutes left.
TEST_F(LoanOfficeTest, PayingBackMinutes) {
  PutAccount(kCaller, {.timeBalance = 7, .timeLoan = 600});
  LogIn(kCaller);
  // Enter alone asks again, 106 is more than owed, 0 pays nothing, then 3
  // of the 5 minutes on hand, which a payment leaves.
  FakeType(" \rL\r\r106\r0\r \rL\r3\r \rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "You owe us 105 minutes.\r\nYou have 7 minutes in your account,\r\n"
                       "and 5 minutes onhand.\r\n"));
  EXPECT_TRUE(Shows(t, "Your going to GIVE us extra time?!?!  How Nice!"));
  EXPECT_TRUE(Shows(t, "You payed 0minutes of your debt, leaving  105min. left to be paid."));
  EXPECT_TRUE(Shows(t, "How much of your debt will you pay off? 3\r\n"
                       "You payed 0minutes of your debt, leaving  105min. left to be paid."));
  EXPECT_FALSE(Shows(t, "Sorry, but your time is up!"));
  EXPECT_EQ(Accounts()[0].TimeLoan, 105);
}

// More minutes paid than are on hand: as much is taken as leaves 5 on
// hand, the caller is told how much, and the call goes on. The loan of
// 600 is made on another node after the sign-in; the listing's save
// brings it into this call.
TEST_F(LoanOfficeTest, MinutesPaymentLargerThanTheMinutesOnHand) {
  LogIn(kCaller);
  FakeAct([] {
    Account a = Named(kCaller);
    a.TimeLoan = 600;
    PutAccounts({a});
  });
  FakeType(" \rV\r \rL\r600\r \rQ\r");
  EXPECT_EQ(Run(), 0);
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "and 500 minutes onhand."));
  EXPECT_TRUE(Shows(t, "How much of your debt will you pay off? 600\r\n"));
  EXPECT_TRUE(Shows(t, "You payed 495minutes of your debt, leaving  105min. left to be paid."));
  EXPECT_FALSE(Shows(t, "Sorry, but your time is up!"));
  EXPECT_TRUE(Shows(t, "(5 Min. Left) What?"));
  EXPECT_EQ(Accounts()[0].TimeLoan, 105);
}

// A kilobyte loan of 1500: the sign-in takes the 999 on hand, 501 stay
// owed. A payment larger than what is on hand leaves a negative figure.
TEST_F(LoanOfficeTest, KilobytePaymentLargerThanTheKilobytesOnHand) {
  PutAccount(kCaller, {.kiloLoan = 1500});
  LogIn(kCaller);
  FakeType(" \rL\r300\r \rL\r201\r \rQ\r");
  Run();
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "You owe us  501 kilobytes.\r\nYou have  0 kilobytes in your account,\r\n"
                       "and  0 kilobytes onhand.\r\n"));
  EXPECT_TRUE(Shows(t, "You payed 300kilobytes of your debt, leaving  201kilo. left to be paid."));
  EXPECT_TRUE(Shows(t, "Your loan has been fully paid off!  Thanks!"));
  EXPECT_TRUE(Shows(t, "Kilobytes on Hand: -501"));
  EXPECT_EQ(Accounts()[0].KiloLoan, 0);
}

}  // namespace
}  // namespace kv
