// The door's main program and menu: the command line and its switches, the
// settings file, the error handler, the menu's dimming, hints, refusals and
// redraws, and who is the sysop.
#include "app/kelvane_run.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>
#include <vector>

#include "bank/bank_state.h"
#include "bank/main_menu.h"
#include "call_fixture.h"
#include "doorkit/door_state.h"
#include "platform/files.h"
#include "platform/video.h"

namespace kv {
namespace {

using MainMenuTest = CallTest;

// The screen row of the last menu drawn on which "(D)eposit" stands, or 0.
int DepositMenuRow() {
  int row = 0;
  for (int at = 0; at < 23; ++at) {
    if (VideoRowText(at).rfind("(D)eposit (T)ime/(K)ilobytes", 0) == 0) row = at;
  }
  return row;
}

TEST_F(MainMenuTest, NoCommandLineShowsTheUsageScreenAndTouchesNothing) {
  EXPECT_EQ(Run(""), 1);
  EXPECT_NE(transcript().find("Error:  No configuration file specified\r\n"), std::string::npos);
  EXPECT_NE(transcript().find("KELVANE.EXE <full path> **ConfigFile** </M> <options>"), std::string::npos);
  EXPECT_NE(transcript().find("  immediatly following the name of the config. file!"), std::string::npos);
  EXPECT_FALSE(PathExists("ACCOUNTS.DAT"));
  EXPECT_FALSE(PathExists("KVERROR.LOG"));
}

TEST_F(MainMenuTest, HelpWordsShowTheUsageScreen) {
  for (const char* word : {"--help", "-h", "/?"}) {
    ResetCall();
    EXPECT_EQ(Run(word), 0) << word;
    EXPECT_NE(transcript().find("KELVANE.EXE <full path> **ConfigFile** </M> <options>"),
              std::string::npos)
        << word;
    EXPECT_FALSE(PathExists("KVERROR.LOG"));
  }
}

TEST_F(MainMenuTest, SwitchesAreRecognisedInAnyCaseAndOrder) {
  WriteWholeFile("EXITINFO.BBS", std::string(904, '\0'));
  LogIn("JOHN DOE");
  FakeType("Q\r");
  EXPECT_EQ(Run("KELVANE.CFG local /d -x1 /X2 locked:19200"), 0);
  EXPECT_EQ(gBank.DebugMode, 1);
  EXPECT_EQ(gBank.QbbsMode, 2);  // each word in turn: /X2 after /X1 wins
  for (const char* shown : {"\xFE DEBUG MODE: ON", "\xFE QBBS 2.76 MODE: ON", "\xFE QBBS 2.80 MODE: ON",
                            "\xFE Locked baud at: 19200"}) {
    EXPECT_NE(transcript().find(shown), std::string::npos) << shown;
  }
}

TEST_F(MainMenuTest, MaintenanceSwitchRunsTheMaintenanceInsteadOfTheDoor) {
  EXPECT_EQ(Run("KELVANE.CFG /M /D"), 0);
  EXPECT_NE(transcript().find("\xFE MAINT RUN: ON"), std::string::npos);
  EXPECT_NE(transcript().find(". . . ALL DONE!"), std::string::npos);
  // Words after /M are not seen.
  EXPECT_EQ(transcript().find("DEBUG"), std::string::npos);
  EXPECT_EQ(transcript().find("Please enter your full complete name?"), std::string::npos);
}

TEST_F(MainMenuTest, MissingSettingsFileIsReported) {
  EXPECT_EQ(Run("NOSUCH.CFG LOCAL"), 1);
  EXPECT_NE(transcript().find("Configuration file ( NOSUCH.CFG ) not found!"), std::string::npos);
}

TEST_F(MainMenuTest, SettingsNumbersAreReadLeniently) {
  WriteWholeFile("KELVANE.CFG",
                 "D\r\nB\r\nS\r\nL\r\nreserved\r\n30\r\n 30 minutes\r\n\r\n2.5\r\n-4\r\n"
                 "1e2\r\n7\r\n8\r\n9\r\n10\r\n11\r\n2.5\r\nline 18 is never read\r\n");
  LogIn("JOHN DOE");
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  const BankSettings& s = gBank.Settings;
  EXPECT_EQ(s.MaxDepositDaily, 30);
  EXPECT_EQ(s.MaxTimeInBank, 30);
  EXPECT_EQ(s.MaxKiloInBank, 0);
  EXPECT_EQ(s.MaxTimeWithdrawDaily, 2.5f);
  EXPECT_EQ(s.MaxKiloWithdrawDaily, -4);
  EXPECT_EQ(s.MaxTimeLoan, 100);
  EXPECT_EQ(s.TaxRich, 11);
  EXPECT_EQ(s.RichAccount, 2);  // half to even

  WriteWholeFile("KELVANE.CFG", "D\r\nB\r\nS\r\nL\r\n\r\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n3.5\n");
  LogIn("JOHN DOE");
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(gBank.Settings.RichAccount, 4);

  // Held as single-precision numbers: 2.50000001 is 2.5, so line 17 gives
  // 2; a value beyond that range stops at its end, also one too large for
  // a double.
  WriteWholeFile("KELVANE.CFG",
                 "D\r\nB\r\nS\r\nL\r\n\r\n1e300\n-1e300\n1e999\n4\n5\n6\n7\n8\n9\n10\n11\n2.50000001\n");
  LogIn("JOHN DOE");
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(gBank.Settings.MaxDepositDaily, std::numeric_limits<float>::max());
  EXPECT_EQ(gBank.Settings.MaxTimeInBank, -std::numeric_limits<float>::max());
  EXPECT_EQ(gBank.Settings.MaxKiloInBank, std::numeric_limits<float>::max());
  EXPECT_EQ(gBank.Settings.RichAccount, 2);
}

TEST_F(MainMenuTest, ShortSettingsFileIsLoggedAsError62) {
  WriteWholeFile("KELVANE.CFG", "D\r\nB\r\nS\r\nL\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n");
  LogIn("JOHN DOE");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ReadWholeFile("KVERROR.LOG"),
            "Error  62  occurred on 12:00:00, 12-14-2026 while user JOHN DOE was online. "
            "input past end of file: KELVANE.CFG\r\n");
  EXPECT_NE(transcript().find("Error  62 !!!!\r\ninput past end of file: KELVANE.CFG\r\n"), std::string::npos);
  EXPECT_NE(transcript().find("*** DOUBLE CHECK THAT YOU ARE PUTTING YOUR CONFIG. FILE FIRST!!! ***"),
            std::string::npos);
  EXPECT_EQ(transcript().find("Error opening a data file!!!"), std::string::npos);
  EXPECT_FALSE(PathExists("ACCOUNTS.DAT"));  // nothing was signed in
}

// A file that cannot be found (here the QuickBBS exit file) adds the
// three lines about the data files to the handler's report.
TEST_F(MainMenuTest, FileNotFoundIsReportedAndLoggedAs53) {
  LogIn("JOHN DOE");
  EXPECT_EQ(Run("KELVANE.CFG LOCAL /X1"), 1);
  const std::string& t = transcript();
  size_t first = t.find("Error opening a data file!!!\r\n"
                        "Double check that you specified the config. file first,\r\n"
                        "and that you are in the correct directory.\r\n"
                        "Error  53 !!!!\r\n"
                        "file not found: EXITINFO.BBS\r\n"
                        "The error and its cause are logged in KVERROR.LOG.\r\n"
                        "*** DOUBLE CHECK THAT YOU ARE PUTTING YOUR CONFIG. FILE FIRST!!! ***\r\n");
  EXPECT_NE(first, std::string::npos) << t;
  EXPECT_EQ(ReadWholeFile("KVERROR.LOG"),
            "Error  53  occurred on 12:00:00, 12-14-2026 while user JOHN DOE was online. "
            "file not found: EXITINFO.BBS\r\n");
}

TEST_F(MainMenuTest, ErrorLogLinesAreAppended) {
  WriteWholeFile("KELVANE.CFG", "D\r\nB\r\nS\r\nL\r\n");
  LogIn("A");
  Run();
  LogIn("B");
  Run();
  std::string log = ReadWholeFile("KVERROR.LOG");
  EXPECT_EQ(Occurrences(log, "Error  62  occurred on"), 2);
  EXPECT_NE(log.find("while user B was online. input past end of file: KELVANE.CFG\r\n"), std::string::npos);
}

// Garbage settings files: the door either starts or stops with a logged
// error; it never crashes.
TEST_F(MainMenuTest, GarbageSettingsFilesNeverCrashTheDoor) {
  std::mt19937 random(99);
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    int lines = static_cast<int>(random() % 22);
    for (int i = 0; i < lines; ++i) {
      int n = static_cast<int>(random() % 12);
      for (int j = 0; j < n; ++j) bytes.push_back(static_cast<char>(random() % 256));
      bytes += random() % 2 ? "\r\n" : "\n";
    }
    WriteWholeFile("KELVANE.CFG", bytes);
    DeleteFile("KVERROR.LOG");
    LogIn("JOHN DOE");
    FakeType("Q\r");
    int code = Run();
    if (code != 0) {
      EXPECT_TRUE(PathExists("KVERROR.LOG")) << round;
    }
    ResetBankState();
    ResetDoorState();
  }
}

TEST_F(MainMenuTest, HintsAndRefusalsAskAgainWithoutRedrawing) {
  Limits l;
  l.maxDepositDaily = 0;  // nothing may be deposited today
  WriteSettings(l);
  LogIn("JOHN DOE");
  FakeType("d\r");
  FakeType("W\r");
  FakeType("t\r");
  FakeType("dt\r");
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  const std::string& t = transcript();
  EXPECT_NE(t.find("Try using short-cut keys, like DT for deposit time, DK for deposit kilo's!"), std::string::npos);
  EXPECT_NE(t.find("Try using short-cut keys, like WT for withdraw time, WK for withdraw kilo's!"), std::string::npos);
  EXPECT_NE(t.find("Try using short-cut keys, like TT for transfer time, TK for transfer kilo's!"), std::string::npos);
  EXPECT_NE(t.find("You have already deposited the maximum amount today!"), std::string::npos);
  EXPECT_EQ(Occurrences(t, " presents "), 1);
  EXPECT_EQ(Occurrences(t, "What? "), 5);
}

// The checks before the four money actions: the first that fails is
// shown, the action does not start and the menu is not redrawn. Loans are
// set larger than the sign-in can collect, so that some stays owed.
TEST_F(MainMenuTest, MoneyActionsAreCheckedInOrder) {
  struct Row {
    const char* answer;
    Preset account;
    const char* refusal;
  };
  const char* const kRefusals[] = {
      "You have already deposited the maximum amount today!",
      "You need to payoff your loan at the LOAN OFFICE before you can deposit!",
      "You have the maximum amount of time in your bank already!",
      "You have the maximum amount of kilobytes allowed in your account!",
      "You need to pay off your loan at the LOAN OFFICE before you can deposit!",
      "You have already withdrawn the maximum amount of time for today!",
      "You need to payoff your loan at the LOAN OFFICE before you can withdraw!",
      "You have already withdrawn the maximum amount of kilobytes today!"};
  // Limits: 60 deposited a day, 300 minutes and 1000 kilobytes held, 60
  // minutes and 500 kilobytes withdrawn a day.
  for (const Row& r : std::vector<Row>{
           {"dt", {.depositedToday = 60, .timeLoan = 1000}, kRefusals[0]},
           {"DT", {.timeBalance = 300, .timeLoan = 1000}, kRefusals[1]},
           {"DT", {.timeBalance = 300}, kRefusals[2]},
           {"DK", {.kiloBalance = 1000, .kiloLoan = 5000}, kRefusals[3]},
           {"DK", {.kiloLoan = 5000}, kRefusals[4]},
           {"wt", {.withdrawnToday = 60, .timeLoan = 1000}, kRefusals[5]},
           {"WT", {.timeLoan = 1000}, kRefusals[6]},
           {"WK", {.kiloWithdrawnToday = 500, .kiloLoan = 5000}, kRefusals[7]},
           {"WK", {.kiloLoan = 5000}, kRefusals[6]}}) {
    TearDown();
    SetUp();
    PutAccount("JOHN DOE", r.account);
    LogIn("JOHN DOE");
    if (r.account.timeLoan > 0 || r.account.kiloLoan > 0) FakeType(" ");  // the sign-in's loan screen
    FakeType(std::string(r.answer) + "\r");
    FakeType("Q\r");
    ASSERT_EQ(Run(), 0) << r.refusal;
    const std::string& t = transcript();
    for (const char* refusal : kRefusals) {
      EXPECT_EQ(Occurrences(t, refusal), refusal == r.refusal ? 1 : 0) << r.answer << ": " << refusal;
    }
    EXPECT_EQ(Occurrences(t, " presents "), 1) << r.refusal;
  }
}

TEST_F(MainMenuTest, EveryOtherAnswerRedrawsTheMenu) {
  LogIn("JOHN DOE");
  FakeType("\r");    // Enter alone
  FakeType("!\r");   // not the sysop
  FakeType("zz\r");  // not accepted at all
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Occurrences(transcript(), " presents "), 4);
  EXPECT_EQ(transcript().find("SysOp Menu"), std::string::npos);
}

TEST_F(MainMenuTest, UnusableEntriesAreDimmed) {
  Limits l;
  l.maxDepositDaily = 0;
  l.maxKiloWithdrawDaily = 0;
  WriteSettings(l);
  LogIn("JOHN DOE");
  ASSERT_EQ(Run(), 0);  // the keyboard time-out ends the call at the menu
  // Rows of the last menu drawn: statement (7 lines, 2 line ends) below
  // the title and an empty line, then the menu lines.
  const int row = DepositMenuRow();
  ASSERT_GT(row, 0);
  auto attr = [](int r, int c) { return gVideo.Row(r)[c].attr & 0x0F; };
  EXPECT_EQ(attr(row, 1), 0x0E);       // D of Deposit
  EXPECT_EQ(attr(row, 11), 0x08);      // T of Time: dimmed
  EXPECT_EQ(attr(row, 18), 0x0E);      // K of Kilobytes
  EXPECT_EQ(attr(row + 1, 12), 0x0E);  // withdraw Time
  EXPECT_EQ(attr(row + 1, 19), 0x08);  // withdraw Kilobytes: dimmed
}

// Loans dim both parts they block; the maximums dim a part only when the
// figure equals them, not when it lies above.
TEST_F(MainMenuTest, LoansAndExactMaximumsDimTheirParts) {
  struct Row {
    Preset account;
    bool depositTime, depositKilo, withdrawTime, withdrawKilo;  // dimmed
  };
  for (const Row& r : std::vector<Row>{
           {{.timeLoan = 1000, .kiloLoan = 5000}, true, true, true, true},
           {{.timeBalance = 400, .kiloBalance = 1000, .withdrawnToday = 60, .kiloWithdrawnToday = 600},
            false, true, true, false}}) {
    TearDown();
    SetUp();
    PutAccount("JOHN DOE", r.account);
    LogIn("JOHN DOE");
    if (r.account.timeLoan > 0) FakeType(" ");  // the sign-in's loan screen
    ASSERT_EQ(Run(), 0);  // the keyboard time-out ends the call at the menu
    const int row = DepositMenuRow();
    ASSERT_GT(row, 0);
    auto dimmed = [](int at, int column) { return (gVideo.Row(at)[column].attr & 0x0F) == 0x08; };
    EXPECT_EQ(dimmed(row, 11), r.depositTime) << r.account.timeBalance;
    EXPECT_EQ(dimmed(row, 18), r.depositKilo) << r.account.timeBalance;
    EXPECT_EQ(dimmed(row + 1, 12), r.withdrawTime) << r.account.timeBalance;
    EXPECT_EQ(dimmed(row + 1, 19), r.withdrawKilo) << r.account.timeBalance;
    EXPECT_EQ(VideoRowText(row + 2).substr(0, 17), "(T)ransfer (T)ime");
    EXPECT_FALSE(dimmed(row + 2, 12));  // transfer time is never dimmed
  }
}

TEST_F(MainMenuTest, OnlyTheConfiguredSysopIsTheSysop) {
  LogIn("SYSOP SMITH");  // a first name of Sysop proves nothing
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(gDoor.IsSysop, 0);
  EXPECT_EQ(transcript().find("SysOp Menu"), std::string::npos);

  TearDown();
  SetUp();
  LogIn("Sam Sysop");  // the settings name Sam Sysop as the sysop
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(gDoor.IsSysop, 1);
  EXPECT_NE(transcript().find("(!)SysOp Menu"), std::string::npos);
}

TEST_F(MainMenuTest, AboutScreenAndHelpFile) {
  WriteWholeFile("KVHELP.ASC", "Help for @FIRST@\r\n");
  LogIn("JOHN DOE");
  FakeType("/\r");
  FakeType(" ");
  FakeType("?\r");
  FakeType(" ");
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_NE(transcript().find("Kelvane, Version 1.00"), std::string::npos);
  EXPECT_NE(transcript().find("Help for John"), std::string::npos);
}

TEST_F(MainMenuTest, QuitSaysGoodbyeWithAQuoteAndTheBoardName) {
  LogIn("JOHN DOE");
  FakeType("Q\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_NE(transcript().find("Returning to The Test Board. . . "), std::string::npos);
  EXPECT_NE(transcript().find(gDoor.ExitQuote + "\r\n"), std::string::npos);
}

// The quote is drawn from one generator per run, not from the clock: at
// one and the same moment every quote comes up, each about as often.
TEST(FarewellQuoteTest, EveryQuoteEquallyLikelyAtOneMoment) {
  FakeReset();
  std::map<std::string, int> seen;
  for (int i = 0; i < 2000; ++i) ++seen[PickFarewellQuote()];
  EXPECT_EQ(seen.size(), 10u);
  for (const auto& [quote, count] : seen) {
    EXPECT_GT(count, 120) << quote;  // 200 expected
    EXPECT_LT(count, 280) << quote;
  }
}

}  // namespace
}  // namespace kv
