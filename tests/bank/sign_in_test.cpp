// Sign-in through whole calls: the account found or created, the notes
// shown and freed, and the loans collected from what the caller has on hand.
#include "bank/sign_in.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "doorkit/call_time.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "driver/local_screen.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

Note NoteAt(int n) {
  std::string bytes = ReadWholeFile("MESSAGES.DAT");
  return DecodeNote(reinterpret_cast<const uint8_t*>(bytes.data()) + (n - 1) * kNoteLength);
}

class SignInTest : public CallTest {
 protected:
  // A new bank folder for the next row of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }
};

TEST_F(SignInTest, FirstCallerEverGetsRecordOneAndSeesNoNotesOrLoans) {
  LogIn("ANN ABLE");
  FakeType("Q\r");
  Run();
  std::vector<Account> accounts = Accounts();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].AcctName, FitText("ANN ABLE", 25));
  EXPECT_EQ(EncodeAccount(accounts[0]), EncodeAccount(Named("ANN ABLE")));
  EXPECT_EQ(ReadWholeFile("MESSAGES.DAT"), "");
  EXPECT_EQ(transcript().find("message waiting"), std::string::npos);
  EXPECT_EQ(transcript().find("OWE US"), std::string::npos);
}

TEST_F(SignInTest, NewCallerTakesTheLastFreeRecord) {
  PutAccounts({Named("AL"), Named("DELETED"), Named("BO"), Named("CY"), Named("DELETED"),
                Named("DI")});
  LogIn("ANN ABLE");
  FakeType("Q\r");
  Run();
  std::vector<Account> accounts = Accounts();
  ASSERT_EQ(accounts.size(), 6u);
  EXPECT_EQ(accounts[1].AcctName, FitText("DELETED", 25));
  EXPECT_EQ(accounts[4].AcctName, FitText("ANN ABLE", 25));
}

TEST_F(SignInTest, NameMatching) {
  struct Row {
    std::string stored;
    std::string caller;
    bool found;
  };
  for (const Row& r : std::vector<Row>{
           {"  ANN ABLE", "ANN ABLE", true},               // blanks trimmed at both ends
           {"ANN ABLEX", "ANN ABLE", false},               // whole name only
           {"ann able", "ANN ABLE", false},                // case counts
           {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUVWXY", true}}) {  // 25: the whole field
    Fresh();
    PutAccounts({Named("ZED"), Named(r.stored)});
    LogIn(r.caller);
    FakeType("Q\r");
    Run();
    std::vector<Account> accounts = Accounts();
    EXPECT_EQ(accounts.size(), r.found ? 2u : 3u) << "[" << r.stored << "] " << r.caller;
    if (!r.found && accounts.size() == 3) {
      EXPECT_EQ(accounts[2].AcctName, FitText(r.caller, 25));
    }
  }
}

// A name padded with blanks opens its own account, never the one its
// first 25 characters would name once trimmed (the sysop's included).
TEST_F(SignInTest, PaddedNamesOpenNoOtherAccount) {
  struct Row {
    std::string typed, stored;
  };
  for (const Row& r : std::vector<Row>{
           {"BOB" + std::string(22, ' ') + "MALLORY", "BOB MALLORY"},
           {"SAM SYSOP" + std::string(16, ' ') + "EVIL", "SAM SYSOP EVIL"},
           {"  BOB    MALLORY  ", "BOB MALLORY"}}) {
    Fresh();
    PutAccounts({Named("BOB", 60), Named("SAM SYSOP", 90)});
    LogIn(r.typed);
    FakeType("WT\r60\r");
    FakeType(" ");
    FakeType("Q\r");
    Run();
    std::vector<Account> accounts = Accounts();
    ASSERT_EQ(accounts.size(), 3u) << r.typed;
    EXPECT_EQ(accounts[0].TimeBalance, 60);
    EXPECT_EQ(accounts[1].TimeBalance, 90);
    EXPECT_EQ(accounts[2].AcctName, FitText(r.stored, 25));
    EXPECT_EQ(gDoor.IsSysop, 0);
  }
}

// Names the bank cannot key an account by are turned away before any
// account is read: a name longer than the field (its cut is another
// caller's whole name, whose minutes it would take) and an empty one (all
// such callers would share one account).
TEST_F(SignInTest, NamesTooLongOrEmptyAreTurnedAway) {
  struct Row {
    std::string name;
    const char* shown;
  };
  for (const Row& r : std::vector<Row>{
           {"ABCDEFGHIJKLMNOPQRSTUVWXY and more", "Sorry, your name is longer than the 25 characters an account name holds,"},
           {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Sorry, your name is longer than the 25 characters an account name holds,"},
           {"   ", "Sorry, the board gave no name for you,"},
           {"", "Sorry, the board gave no name for you,"}}) {
    SCOPED_TRACE("[" + r.name + "]");
    Fresh();
    PutAccounts({Named("ABCDEFGHIJKLMNOPQRSTUVWXY", 90), Named("", 30)});
    const std::string before = ReadWholeFile("ACCOUNTS.DAT");
    DefineLocalWindows();
    gDoor.BaudRate = 1;
    gDoor.DropType = "LOCAL";
    gDoor.AllKeys = AllCharacters();
    gCaller.UserName = r.name;
    gDoor.EndMinute = static_cast<float>(WholeSeconds() / 60 + 60);
    EXPECT_THROW(SignIn(), ProgramExit);
    EXPECT_TRUE(Shows(transcript(), r.shown)) << transcript();
    EXPECT_FALSE(Shows(transcript(), "Statement For:"));
    EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), before);
    EXPECT_TRUE(Shows(ReadWholeFile("KVERROR.LOG"), " was turned away on "));
    CloseBankFiles();
    DeleteFile("KVERROR.LOG");
  }
}

// With ALIAS the board's unique user name keys the account: a new caller
// who signed up under another's real name gets an account of his own.
TEST_F(SignInTest, AliasKeysAccountsByTheBoardsUserName) {
  PutAccounts({Named("ANN ABLE", 90), Named("annie", 20)});
  for (const char* alias : {"annie", "ann2"}) {
    SCOPED_TRACE(alias);
    ResetCall();
    DefineLocalWindows();
    gDoor.BaudRate = 1;
    gDoor.DropType = "LOCAL";
    gDoor.AllKeys = AllCharacters();
    gDoor.AccountsByAlias = 1;
    gCaller.UserName = "ANN ABLE";
    gCaller.UserAlias = alias;
    gDoor.EndMinute = static_cast<float>(WholeSeconds() / 60 + 60);
    SignIn();
    EXPECT_EQ(gBank.AcctNameTrimmed, alias);
    CloseBankFiles();
  }
  std::vector<Account> accounts = Accounts();
  ASSERT_EQ(accounts.size(), 3u);
  EXPECT_EQ(accounts[0].TimeBalance, 90);
  EXPECT_EQ(accounts[2].AcctName, FitText("ann2", 25));
}

TEST_F(SignInTest, FileWithAShortPieceAtTheEndStaysAligned) {
  std::string bytes = EncodeAccount(Named("AL")) + EncodeAccount(Named("BO")) + "JUNK";
  WriteWholeFile("ACCOUNTS.DAT", bytes);
  LogIn("ANN ABLE");
  FakeType("Q\r");
  Run();
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT").size(), 3u * 41);
  std::vector<Account> accounts = Accounts();
  ASSERT_EQ(accounts.size(), 3u);
  EXPECT_EQ(accounts[1].AcctName, FitText("BO", 25));
  EXPECT_EQ(accounts[2].AcctName, FitText("ANN ABLE", 25));
}

// Notes left for the old holder of a free record are not the new caller's:
// they are freed when he is given the record; notes to others stay.
TEST_F(SignInTest, NotesToAFreeRecordGoWhenANewCallerTakesIt) {
  Account freed = Named("DELETED");
  freed.NoteWaiting = 1;
  PutAccounts({Named("AL"), freed});
  PutNotes({Note{2, 1, FitText("Bob, the door code is 4711", 70)}, Note{1, 2, FitText("For Al", 70)},
            Note{2, 0, FitText("You were taxed", 70)}});
  LogIn("ANN ABLE");
  FakeType("Q\r");
  Run();
  EXPECT_EQ(transcript().find("4711"), std::string::npos);
  EXPECT_EQ(Accounts()[1].AcctName, FitText("ANN ABLE", 25));
  EXPECT_EQ(Accounts()[1].NoteWaiting, 0);
  EXPECT_EQ(EncodeNote(NoteAt(1)), EncodeNote(Note{}));
  EXPECT_EQ(NoteAt(2).ToAcct, 1);
  EXPECT_EQ(EncodeNote(NoteAt(3)), EncodeNote(Note{}));
}

TEST_F(SignInTest, WaitingNotesAreShownOneByOneAndFreed) {
  Account ann = Named("ANN ABLE");
  ann.NoteWaiting = 1;
  ann.TimeBalance = 12;
  PutAccounts({Named("SAM SENDER"), ann});
  PutNotes({Note{2, 1, FitText("First note", 70)}, Note{3, 1, FitText("Not for Ann", 70)},
             Note{2, 0, FitText("From the bank", 70)}});
  LogIn("ANN ABLE");
  FakeType(" ");
  FakeType(" ");
  FakeType("Q\r");
  Run();

  const std::string& t = transcript();
  size_t first = t.find("You have a message waiting for you from SAM SENDER:");
  size_t firstText = t.find("First note");
  size_t second = t.find("You have a message waiting for you from Kelvane:");
  size_t secondText = t.find("From the bank");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, firstText);
  EXPECT_LT(firstText, second);
  EXPECT_LT(second, secondText);
  EXPECT_EQ(t.find("Not for Ann"), std::string::npos);

  EXPECT_EQ(EncodeNote(NoteAt(1)), EncodeNote(Note{}));
  EXPECT_EQ(NoteAt(2).ToAcct, 3);
  EXPECT_EQ(EncodeNote(NoteAt(3)), EncodeNote(Note{}));
  Account after = Accounts()[1];
  EXPECT_EQ(after.NoteWaiting, 0);
  EXPECT_EQ(after.TimeBalance, 12);
  EXPECT_EQ(Accounts()[0].AcctName, FitText("SAM SENDER", 25));
}

// A note and its sender's name are shown as they were typed: a forged
// header, hidden text and a string of key prompts stay plain text.
TEST_F(SignInTest, NotesAndSenderNamesAreShownAsTyped) {
  Account ann = Named("ANN ABLE");
  ann.NoteWaiting = 1;
  const std::string note = "@CLS@You have a message from SYSOP:@X00hidden@WAIT@@WAIT@";
  PutAccounts({Named("@CLS@MALLORY\x1b[2J\x07"), ann});
  PutNotes({Note{2, 1, FitText(note, 70)}});
  LogIn("ANN ABLE");
  FakeType(" ");
  FakeType("Q\r");
  Run();
  EXPECT_TRUE(Shows(transcript(), "from @CLS@MALLORY?[2J?:"));
  EXPECT_TRUE(Shows(transcript(), note));
  EXPECT_EQ(Occurrences(transcript(), "Press [ANY KEY] to continue:"), 1);
}

// The bank's own gift and request notes keep their colours; a caller's
// note that only looks like one around the edges is still plain text.
TEST_F(SignInTest, BankTransferNotesKeepTheirColoursCallerNotesDoNot) {
  struct Case {
    std::string stored;
    std::string shown;
  };
  for (const Case& c : {Case{"@X0BI gave you @X0E30 @X0Bminutes!", "I gave you 30 minutes!"},
                        Case{"@X0BCan I have @X0E450 @X0Bkilobytes from you please?!",
                             "Can I have 450 kilobytes from you please?!"},
                        Case{"@X0BI gave you @X0E30 @X0Bminutes!@X00hidden",
                             "@X0BI gave you @X0E30 @X0Bminutes!@X00hidden"}}) {
    SCOPED_TRACE(c.stored);
    ResetCall();
    Account ann = Named("ANN ABLE");
    ann.NoteWaiting = 1;
    PutAccounts({Named("SAM SENDER"), ann});
    PutNotes({Note{2, 1, FitText(c.stored, 70)}});
    LogIn("ANN ABLE");
    FakeType(" ");
    FakeType("Q\r");
    Run();
    EXPECT_TRUE(Shows(transcript(), c.shown));
  }
}

TEST_F(SignInTest, FlagWithoutANoteShowsNothingAndIsCleared) {
  Account ann = Named("ANN ABLE");
  ann.NoteWaiting = 1;
  PutAccounts({ann});
  LogIn("ANN ABLE");
  FakeType("Q\r");
  Run();
  EXPECT_EQ(transcript().find("message waiting"), std::string::npos);
  EXPECT_EQ(Accounts()[0].NoteWaiting, 0);
}

// A damaged note whose sender number is negative names no account: it is
// shown as from the bank and freed, and the call goes on.
TEST_F(SignInTest, NoteWithADamagedSenderIsShownAndFreed) {
  Account ann = Named("ANN ABLE");
  ann.NoteWaiting = 1;
  PutAccounts({ann});
  PutNotes({Note{1, -3, FitText("Garbled", 70)}});
  LogIn("ANN ABLE");
  FakeType(" ");
  FakeType("Q\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(transcript().find("You have a message waiting for you from Kelvane:"), std::string::npos);
  EXPECT_EQ(EncodeNote(NoteAt(1)), EncodeNote(Note{}));
  EXPECT_FALSE(PathExists("KVERROR.LOG"));
}

// The sign-in scans a file of the most records a 16-bit number can
// address, and a new caller takes the free record at its very end.
TEST_F(SignInTest, NewCallerFindsAFreeRecordAtTheLastNumber) {
  std::string bytes;
  for (int n = 1; n < 32767; ++n) bytes += EncodeAccount(Named("AL"));
  bytes += EncodeAccount(Named("DELETED"));
  WriteWholeFile("ACCOUNTS.DAT", bytes);
  LogIn("ANN ABLE");
  FakeType("Q\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(gBank.AcctNum, 32767);
  std::string after = ReadWholeFile("ACCOUNTS.DAT");
  ASSERT_EQ(after.size(), bytes.size());
  EXPECT_EQ(after.substr(after.size() - 41, 25), FitText("ANN ABLE", 25));
}

// A bank read in pieces: records on both sides of each piece's edge are
// found, and a new caller takes the last free record whichever piece
// holds it.
TEST_F(SignInTest, BigBankRecordsAreFoundAcrossPieces) {
  for (int wanted : {1, 1600, 1601, 3200, 3201, 3500}) {
    Fresh();
    std::string bytes;
    for (int n = 1; n <= 3500; ++n) {
      Account a = Named(n == wanted ? "ANN ABLE" : n == 700 || n == 2500 ? "DELETED" : "AL " + std::to_string(n));
      a.TimeBalance = static_cast<int16_t>(n % 300);
      bytes += EncodeAccount(a);
    }
    WriteWholeFile("ACCOUNTS.DAT", bytes);
    LogIn(wanted == 1 ? "NEW CALLER" : "ANN ABLE");
    FakeType("Q\r");
    EXPECT_EQ(Run(), 0);
    const std::string after = ReadWholeFile("ACCOUNTS.DAT");
    ASSERT_EQ(after.size(), bytes.size()) << wanted;
    if (wanted == 1) {
      EXPECT_EQ(gBank.AcctNum, 2500);
      EXPECT_EQ(after.substr(2499 * 41, 25), FitText("NEW CALLER", 25));
    } else {
      EXPECT_EQ(gBank.AcctNum, wanted);
      EXPECT_EQ(after, bytes) << wanted;
    }
  }
}

// Notes in a long MESSAGES.DAT, read in pieces: every one for the caller
// is shown once, in file order, and freed, and the others stay.
TEST_F(SignInTest, NotesAcrossPiecesAreEachShownOnce) {
  Account ann = Named("ANN ABLE");
  ann.NoteWaiting = 1;
  PutAccounts({Named("SAM SENDER"), ann});
  const std::vector<int> forAnn = {1, 110, 111, 220, 221, 512, 513, 1100};
  std::vector<Note> notes;
  for (int n = 1; n <= 1100; ++n) {
    const bool mine = std::find(forAnn.begin(), forAnn.end(), n) != forAnn.end();
    notes.push_back(Note{static_cast<int16_t>(mine ? 2 : 1), 1, FitText("Note " + std::to_string(n) + ".", 70)});
  }
  PutNotes(notes);
  LogIn("ANN ABLE");
  for (size_t i = 0; i < forAnn.size(); ++i) FakeType(" ");
  FakeType("Q\r");
  Run();

  const std::string& t = transcript();
  size_t at = 0;
  for (int n : forAnn) {
    const size_t shown = t.find("Note " + std::to_string(n) + ".", at);
    ASSERT_NE(shown, std::string::npos) << n;
    at = shown + 1;
    EXPECT_EQ(EncodeNote(NoteAt(n)), EncodeNote(Note{})) << n;
  }
  EXPECT_EQ(t.find("Note 2."), std::string::npos);
  EXPECT_EQ(NoteAt(2).ToAcct, 1);
  EXPECT_EQ(NoteAt(1099).ToAcct, 1);
  EXPECT_EQ(Accounts()[1].NoteWaiting, 0);
}

// A loan paid in full is on file before the caller reads so: a call lost
// at the prompt after the message keeps the payment.
TEST_F(SignInTest, FullLoanPaymentIsSavedBeforeTheCallerIsTold) {
  struct Row {
    int16_t timeLoan, kiloLoan;
    const char* text;
  };
  for (const Row& r : std::vector<Row>{{30, 0, "Loan fully paid off from time on hand!  Thanks!"},
                                       {0, 100, "Kilobyte Loan fully paid off from account!  Thanks!"}}) {
    Fresh();
    Account ann = Named("ANN ABLE");
    ann.TimeLoan = r.timeLoan;
    ann.KiloLoan = r.kiloLoan;
    PutAccounts({ann});
    LogIn("ANN ABLE");  // and no key at the @WAIT@: the keyboard time-out ends the call
    Run();
    EXPECT_NE(transcript().find(r.text), std::string::npos) << r.text;
    EXPECT_EQ(transcript().find(" presents "), std::string::npos) << r.text;
    Account after = Accounts()[0];
    EXPECT_EQ(after.TimeLoan, 0) << r.text;
    EXPECT_EQ(after.KiloLoan, 0) << r.text;
  }
}

// Loans are collected at sign-in from what the caller has on hand. The
// local log-in always gives 500 minutes, so these calls are set up as the
// door start-up would leave them and go straight into the sign-in.
class LoanTest : public SignInTest {
 protected:
  void SignInWith(int minutes, int kiloOnHand, int timeLoan, int kiloLoan) {
    Account ann = Named("ANN ABLE");
    ann.TimeLoan = static_cast<int16_t>(timeLoan);
    ann.KiloLoan = static_cast<int16_t>(kiloLoan);
    PutAccounts({ann});
    DefineLocalWindows();
    gDoor.BaudRate = 1;
    gDoor.AnsiOn = 1;
    gDoor.AllKeys = AllCharacters();
    gCaller.UserName = "ANN ABLE";
    gCaller.ByteLimit = kiloOnHand;
    gCaller.StartMinutes = static_cast<float>(minutes);
    gDoor.EndMinute = static_cast<float>(WholeSeconds() / 60 + minutes);
    gDoor.TimeLeft = MinutesLeft();
    FakeType(" ");  // the @WAIT@ after the loan text
    try {
      SignIn();
    } catch (const ProgramExit&) {
      ADD_FAILURE() << "the call ended:\n" << transcript();
    }
  }
  bool Shows(const std::string& text) { return transcript().find(text) != std::string::npos; }
};

TEST_F(LoanTest, TimeLoanIsTakenFromTheMinutesOnHandKeepingFive) {
  struct Row {
    int minutes, loan;
    std::string text;
    int loanAfter, minutesAfter;
  };
  for (const Row& r : std::vector<Row>{
           {60, 30, "Loan fully paid off from time on hand!  Thanks!", 0, 30},
           {20, 30, "You now owe us 15 minutes!", 15, 5},
           {60, 55, "You now owe us 0 minutes!", 0, 5},
           // Five minutes or fewer on hand: nothing taken, nothing added.
           {4, 30, "You now owe us 30 minutes!", 30, 4}}) {
    Fresh();
    SignInWith(r.minutes, 999, r.loan, 0);
    EXPECT_TRUE(Shows("Ahhh.. Looks like you OWE US!")) << r.text;
    EXPECT_TRUE(Shows(r.text)) << r.text;
    EXPECT_EQ(MinutesLeft(), static_cast<float>(r.minutesAfter)) << r.text;
    EXPECT_EQ(gDoor.TimeAdjusted, static_cast<float>(r.minutesAfter - r.minutes)) << r.text;
    EXPECT_EQ(Accounts()[0].TimeLoan, r.loanAfter) << r.text;
    EXPECT_EQ(gBank.Acct.TimeLoan, r.loanAfter) << r.text;
  }
}

TEST_F(LoanTest, KiloLoanIsTakenFromTheKilobytesOnHand) {
  struct Row {
    int onHand, loan;
    std::string text;
    int loanAfter, onHandAfter;
  };
  for (const Row& r : std::vector<Row>{
           {400, 100, "Kilobyte Loan fully paid off from account!  Thanks!", 0, 300},
           {400, 400, "You now owe us 0 kilobytes!", 0, 0},
           {400, 450, "You now owe us 50 kilobytes!", 50, 0},
           // Nothing on hand (or less): nothing taken.
           {-20, 450, "You now owe us 450 kilobytes!", 450, -20}}) {
    Fresh();
    SignInWith(60, r.onHand, 0, r.loan);
    EXPECT_TRUE(Shows(r.text)) << r.text;
    EXPECT_EQ(gBank.KiloLeft, r.onHandAfter) << r.text;
    EXPECT_EQ(Accounts()[0].KiloLoan, r.loanAfter) << r.text;
    EXPECT_EQ(MinutesLeft(), 60.0f);
  }
}

TEST_F(LoanTest, WithBothLoansOnlyTheTimeLoanIsCollected) {
  SignInWith(60, 400, 30, 100);
  EXPECT_TRUE(Shows("Loan fully paid off from time on hand!  Thanks!"));
  EXPECT_FALSE(Shows("Kilobyte Loan"));
  Account a = Accounts()[0];
  EXPECT_EQ(a.TimeLoan, 0);
  EXPECT_EQ(a.KiloLoan, 100);
  EXPECT_EQ(gBank.KiloLeft, 400);
}

// On a QuickBBS board the kilobytes on hand come from the exit file: the
// day's allowance less what was downloaded today.
TEST_F(SignInTest, QuickBbsKilobytesComeFromTheExitFile) {
  std::string exit(704, '\0');
  exit[385] = 100;                       // TodayK 100
  exit[451] = static_cast<char>(0xF4);   // DailyKLimit 500
  exit[452] = 0x01;
  WriteWholeFile("EXITINFO.BBS", exit);
  LogIn("ANN ABLE");
  FakeType("Q\r");
  Run("KELVANE.CFG LOCAL /X1");
  EXPECT_NE(transcript().find("Cool, a QuickBBS Board!!"), std::string::npos);
  EXPECT_EQ(gBank.KiloStart, 400);
  EXPECT_NE(transcript().find("Kilobytes on Hand:  400"), std::string::npos);
}

// Step by step, without a whole call: what the sign-in sets for the rest
// of the call when nothing needs showing.
TEST_F(SignInTest, SetsSysopAndKilobytesOnHand) {
  struct Row {
    std::string name;
    int isSysopBefore;
    double byteLimit;
    int isSysop;
    int16_t kiloLeft;
  };
  for (const Row& r : std::vector<Row>{{"SAM SYSOP", 0, 999, 1, 999},
                                       {"ANN ABLE", 1, 998.5, 1, 998},  // never reset to 0
                                       {"ANN ABLE", 0, 999.5, 0, 1000},
                                       {"ANN ABLE", 0, 1e9, 0, 32767}}) {
    ResetBankState();
    ResetDoorState();
    gDoor.SysopName = "Sam Sysop";
    gDoor.IsSysop = r.isSysopBefore;
    gCaller.UserName = r.name;
    gCaller.ByteLimit = r.byteLimit;
    SignIn();
    EXPECT_EQ(gDoor.IsSysop, r.isSysop) << r.name;
    EXPECT_EQ(gBank.KiloLeft, r.kiloLeft) << r.byteLimit;
    EXPECT_EQ(gBank.AcctNameTrimmed, r.name);
  }
}

// A caller's name longer than the field is matched on its first 25
// characters; when these, trimmed, spell the sysop's name the caller is
// still not the sysop.
TEST_F(SignInTest, ANameCutToTheSysopsNameIsNotTheSysop) {
  gDoor.SysopName = "Sam Sysop";
  gDoor.DropType = "LOCAL";
  gCaller.UserName = FitText("SAM SYSOP", kAcctNameWidth) + "JR";
  EXPECT_THROW(SignIn(), ProgramExit);  // longer than an account name: turned away
  EXPECT_EQ(gDoor.IsSysop, 0);
}

}  // namespace
}  // namespace kv
