// The account statement (short at the menu, full on "A") and the account
// listing ("V"), read off the local screen of whole local calls.
#include "bank/statement.h"

#include <string>
#include <tuple>
#include <vector>

#include "bank/account_file.h"
#include "doorkit/door_state.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

// Checks what a caller sees of the statement and the listing by playing whole calls. A test first
// puts the files it needs on disk, then signs the caller in, queues the keystrokes and runs the
// call, and afterwards searches the transcript for exact text, padding and line ends included. The
// queued keys have to answer the prompts in the order they come up and finish by quitting, because
// the whole conversation is fixed before the call starts. The two rules serve calls with and
// without ANSI graphics.
const std::string kAnsiRule(64, '\xC4');
const std::string kPlainRule(64, '-');

std::string Blanks(size_t n) { return std::string(n, ' '); }

// count holders named "HOLDER n", the caller at record callerAt.
void PutHolders(int count, int callerAt = 1) {
  // Record numbers count from 1 and follow the order in the vector, so holder n lands in record n.
  // The caller takes the place of one numbered holder and does not add a record.
  std::vector<Account> accounts;
  for (int n = 1; n <= count; ++n) {
    accounts.push_back(Named(n == callerAt ? kCaller : "HOLDER " + std::to_string(n)));
  }
  PutAccounts(accounts);
}

// The seven lines of the short statement of a fresh account (record 1,
// 500 minutes and 999 kilobytes on hand). Each left half is padded to its
// column counting its colour codes ("@X0A", "@X0D": four characters each).
std::string ShortStatement(const std::string& rule) {
  // In the three balance lines the left half fills 31 visible characters: "Time on Hand:  500" is
  // 18, so 13 blanks follow. The name line is wider, 23 characters and 17 blanks, which makes 40.
  return rule + "\r\n" +                                                       //
         "Statement For: ANN ABLE" + Blanks(17) + "Account #:  1\r\n" +       //
         rule + "\r\n" +                                                       //
         "Time in Account:  0" + Blanks(12) + "Kilobytes in Account:  0\r\n" +  //
         "Time on Hand:  500" + Blanks(13) + "Kilobytes on Hand:  999\r\n" +    //
         "Time Loan:  0" + Blanks(18) + "Kilobyte Loan:  0\r\n" +               //
         rule + "\r\n";
}

using StatementTest = CallTest;

// Only the quit command is typed, so the statement found here is the one shown without being asked
// for.
TEST_F(StatementTest, ShortFormIsSevenLinesAndTwoLineEnds) {
  LogIn(kCaller);
  FakeType("Q\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), ShortStatement(kAnsiRule) + "\r\n\r\n"));
  // The short form stops before the bank's limits.
  EXPECT_FALSE(Shows(transcript(), "Max Time in Account:"));
}

// Signing in with false gives the call without graphics, hence the plain rule.
TEST_F(StatementTest, FullFormAddsTheLimitsAndTheBoardType) {
  LogIn(kCaller, false);
  FakeType("A\r \rQ\r");
  Run();
  // The limit lines keep the 31-character left half of the short form, for example "Max Time
  // Withdraw Daily:  60" with 28 characters and 3 blanks. The board type is taken from the door
  // state after the run.
  const std::string full = ShortStatement(kPlainRule) +
                           "Max Time in Account:  300" + Blanks(6) +
                           "Max Kilobytes in Account:  1000\r\n"
                           "Max Time Deposit Daily:  60\r\n"
                           "Max Time Withdraw Daily:  60" + Blanks(3) +
                           "Max Kilobyte Withdraw Daily:  500\r\n"
                           "Max Time Loan:  30" + Blanks(13) + "Max Kilobyte Loan:  200\r\n" +
                           "Max Time Transfer:  30" + Blanks(9) +
                           "Max Kilobyte Transfer:  300\r\n"
                           "Daily interest collected on loans:  5%\r\n"
                           "Rich Accounts:  250 minutes.\r\n"
                           "Taxes on Rich:  2%\r\n" +
                           kPlainRule + "\r\n" + "running under " + gDoor.DropType + "\r\n\r\n\r\n";
  EXPECT_TRUE(Shows(transcript(), full));
  // Looks at the whole transcript, so a graphic rule drawn anywhere in the call would fail the
  // test, not just one in the statement.
  EXPECT_FALSE(Shows(transcript(), "\xC4\xC4\xC4\xC4"));
}

TEST_F(StatementTest, FullFormNamesTheQuickBbsVersion) {
  WriteWholeFile("EXITINFO.BBS", std::string(904, '\0'));
  LogIn(kCaller);
  FakeType("A\r \rQ\r");
  Run("KELVANE.CFG LOCAL /X2");
  EXPECT_TRUE(Shows(transcript(), kAnsiRule + "\r\nrunning under QuickBBS 2.80!\r\n"));
}

TEST_F(StatementTest, ListingShowsEveryRecordInColumns) {
  Account bob = Named("BOB BAKER");
  bob.TimeBalance = 12;
  bob.KiloBalance = 345;
  bob.TimeLoan = 6;
  bob.KiloLoan = 99;  // not shown: the loan column is the minutes loan
  bob.NoteWaiting = 1;
  // The caller sits in the second record to show that the listing follows file order, and the last
  // record shows that a freed one is still listed.
  PutAccounts({bob, Named(kCaller), Named("DELETED")});
  LogIn(kCaller);
  FakeType("V\r \rQ\r");
  Run();
  const std::string& t = transcript();
  const std::string rule(46, '\xC4');
  EXPECT_TRUE(Shows(t, rule + "\r\n" + Blanks(6) + "The Test Board ---- User Accounts\r\n" + rule +
                           "\r\n\r\n"
                           "#  User                       Time     Kilobytes     LoanOf  Note\r\n" +
                           std::string(65, '-') + "\r\n"));
  // Name from column 5, then columns 32, 43, 56 and 63.
  EXPECT_TRUE(Shows(t, "  1 BOB BAKER                  12         345          6      Y\r\n"
                       "  2 ANN ABLE                   0          0            0      N\r\n"
                       "  3 DELETED                    0          0            0      N\r\n"));
}

// Parameters are the length of the board name and the number of blanks expected before it.
class ListingHeader : public CallTest,
                      public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ListingHeader, BoardNameIsCentredOverTheList) {
  const auto [length, blanks] = GetParam();
  std::string board(static_cast<size_t>(length), 'B');
  // The settings have to be written before the call runs; apart from the board name the limits
  // stay at their defaults.
  WriteSettings(Limits{}, "DORINFO1.DEF", board);
  LogIn(kCaller);
  FakeType("V\r \rQ\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), std::string(46, '\xC4') + "\r\n" +
                                      Blanks(static_cast<size_t>(blanks)) + board +
                                      " ---- User Accounts\r\n"));
}

// The expected blanks fit (26 - length) / 2, rounded down and not below zero: 10 gives 8, 24 gives
// 1 and 25 gives 0. With its 19-character suffix a name of 27 fills the 46-character rule exactly,
// and one of 40 runs past it without being cut.
INSTANTIATE_TEST_SUITE_P(Statement, ListingHeader,
                         testing::Values(std::make_tuple(10, 8), std::make_tuple(24, 1),
                                         std::make_tuple(25, 0), std::make_tuple(27, 0),
                                         std::make_tuple(40, 0)));

const char kMore[] = "More? [Y]es, [N]o, [C]ontinuous: ";

TEST_F(StatementTest, ListingAsksBeforeTheTwentySecondLineAndNoEndsIt) {
  PutHolders(25);
  LogIn(kCaller);
  FakeType("V\rN\r \rQ\r");
  Run();
  const std::string& t = transcript();
  // The position of the prompt is the reference for the rest: record 21 must come before it, and
  // the pause is searched for from there on, so an earlier pause cannot satisfy the check.
  size_t more = t.find(kMore);
  ASSERT_NE(more, std::string::npos);
  EXPECT_EQ(Occurrences(t, kMore), 1);
  size_t line21 = t.find(" 21 HOLDER 21");
  ASSERT_NE(line21, std::string::npos);
  EXPECT_LT(line21, more);
  EXPECT_FALSE(Shows(t, " 22 HOLDER 22"));
  // The pause after the list still comes.
  EXPECT_NE(t.find("Press [ANY KEY] to continue:", more), std::string::npos);
}

// Parameters are the keys that answer the prompts and the number of prompts expected. The two must
// agree, or a leftover answer would reach a later prompt.
class ListingPaging : public CallTest,
                      public testing::WithParamInterface<std::tuple<const char*, int>> {};

// "Y" asks again before record 44; "C" asks no more in this listing.
TEST_P(ListingPaging, AnswersToMore) {
  const auto [answers, prompts] = GetParam();
  // Fifty records are enough for a second prompt but not a third: after record 43 only seven
  // remain. Finding record 50 proves that the list ran to its end.
  PutHolders(50);
  LogIn(kCaller);
  FakeType(std::string("V\r") + answers + " \rQ\r");
  Run();
  EXPECT_EQ(Occurrences(transcript(), kMore), prompts);
  EXPECT_TRUE(Shows(transcript(), " 50 HOLDER 50"));
}

INSTANTIATE_TEST_SUITE_P(Statement, ListingPaging,
                         testing::Values(std::make_tuple("Y\rY\r", 2),
                                         std::make_tuple("C\r", 1)));

// The number is padded to three characters including a leading blank, so 99 puts the time in
// column 32 (13 characters and 18 blanks). 100 needs four characters and moves it to column 33 (15
// and 17). The line end in front of each expected row pins down the leading blank.
TEST_F(StatementTest, RecordsFromOneHundredAreOneColumnWider) {
  PutHolders(101);
  LogIn(kCaller);
  FakeType("V\rC\r \rQ\r");
  Run();
  const std::string zeros = "0          0            0      N\r\n";
  EXPECT_TRUE(Shows(transcript(), "\r\n 99 HOLDER 99" + Blanks(18) + zeros));
  EXPECT_TRUE(Shows(transcript(), "\r\n 100 HOLDER 100" + Blanks(17) + zeros));
}

TEST_F(StatementTest, ListingShowsTheCallerAsStored) {
  // The flag of a note that is no longer there is cleared at sign-in and
  // stored before the listing reads the file.
  Account ann = Named(kCaller);
  // No note is stored to go with the flag, so the N expected below shows the cleared value and not
  // the one written here.
  ann.NoteWaiting = 1;
  PutAccounts({ann});
  LogIn(kCaller);
  FakeType("V\r \rQ\r");
  Run();
  EXPECT_TRUE(
      Shows(transcript(), "  1 ANN ABLE" + Blanks(19) + "0          0            0      N\r\n"));
}

// Colour and screen codes inside a name must come out as plain letters and count towards the
// padding: both names are 12 characters, followed by 15 blanks. The escape character is shown as a
// question mark, so the name cannot start a terminal sequence.
TEST_F(StatementTest, NamesInTheListingAreShownAsStored) {
  PutAccounts({Named("@CLS@MALLORY"), Named("@X00EVE\x1b[31m")});
  LogIn(kCaller);
  FakeType("V\r \rQ\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), "  1 @CLS@MALLORY" + Blanks(15) + "0          0            0      N\r\n"));
  EXPECT_TRUE(Shows(transcript(), "  2 @X00EVE?[31m" + Blanks(15) + "0"));
}

TEST_F(StatementTest, CallerRecordIsBackAfterTheListing) {
  std::vector<Account> accounts = {Named("BOB BAKER"), Named(kCaller), Named("CAL CLARK")};
  // The balances differ from record to record so that a mix-up shows. 77 belongs to the last
  // record listed, the one a deposit would hit if the listing left its own record in place of the
  // caller's.
  accounts[1].TimeBalance = 50;
  accounts[1].TimeDepositedToday = 5;
  accounts[1].TimeWithdrawnToday = -5;
  accounts[2].TimeBalance = 77;
  PutAccounts(accounts);
  LogIn(kCaller);
  FakeType("V\r \rDT\r10\r \rQ\r");
  Run();
  // The deposit after the listing works on the caller's own record.
  EXPECT_TRUE(Shows(transcript(), "Time in Account:  60"));
  EXPECT_FALSE(Shows(transcript(), "Time in Account:  77"));
  std::vector<Account> after = Accounts();
  ASSERT_EQ(after.size(), 3u);
  // Comparing the encoded records covers every stored field of the neighbours, not just the
  // balances.
  EXPECT_EQ(EncodeAccount(after[0]), EncodeAccount(accounts[0]));
  EXPECT_EQ(EncodeAccount(after[2]), EncodeAccount(accounts[2]));
  EXPECT_EQ(after[1].AcctName, FitText(kCaller, kAcctNameWidth));
  // The deposit of 10 raises the balance from 50 to 60 and the day's deposits from 5 to 15, and
  // takes the day's withdrawals from -5 to -15: the two daily counters move in opposite
  // directions.
  EXPECT_EQ(after[1].TimeBalance, 60);
  EXPECT_EQ(after[1].TimeDepositedToday, 15);
  EXPECT_EQ(after[1].TimeWithdrawnToday, -15);
}

}  // namespace
}  // namespace kv
