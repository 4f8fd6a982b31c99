// The daily maintenance run (KELVANE.CFG /M), in-process on a small bank:
// its screen, every byte it leaves in the files, the date check, and a run
// made while door processes deposit and give.
#include "maint/run_maintenance.h"

#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "bank/account_file.h"
#include "maint/day_passes.h"
#include "maint/maint_journal.h"
#include "maint/write_back.h"
#include "platform/fake_platform.h"
#include "tests/bank/call_fixture.h"
#include "tests/bank/shared_barrier.h"

namespace kv {
namespace {

Account With(const std::string& name, int minutes, int kilos, int timeLoan, int note = 0) {
  Account a = Named(name, minutes);
  a.KiloBalance = static_cast<int16_t>(kilos);
  a.TimeLoan = static_cast<int16_t>(timeLoan);
  a.NoteWaiting = static_cast<int16_t>(note);
  return a;
}

Note BankNote(int to, const std::string& text) { return Note{static_cast<int16_t>(to), 0, text}; }

class MaintenanceTest : public CallTest {
 protected:
  // Tax 5 % from 10 minutes, interest 10 %.
  void SetUp() override {
    CallTest::SetUp();
    Limits l;
    l.taxRich = 5;
    l.richAccount = 10;
    l.loanInterest = 10;
    WriteSettings(l);
  }

  int RunMaint(const std::string& switches = "/M") { return Run("KELVANE.CFG " + switches); }
};

TEST_F(MaintenanceTest, SmallBankByteForByte) {
  std::vector<Account> bank = {
      With("ANN ABLE", 10, 0, 0),   // taxed 0.5 -> 1
      With("BOB BAKER", 30, 0, 1),  // taxed 1.5 -> 2; 1 minute at 10 % gains 0
      With("CAL EMPTY", 0, 0, 0),   // freed
      With("DOT NOTED", 0, 0, 0, 1),  // empty, but a note waits: kept
      With("DELETED", 40, 0, 20),   // freed by the sysop, still holds minutes
      With("EVE SMALL", 9, 5, 0),   // under the rich mark
  };
  for (Account& a : bank) {
    a.TimeDepositedToday = 7;
    a.TimeWithdrawnToday = -7;
    a.KiloWithdrawnToday = 3;
  }
  bank[2].TimeDepositedToday = 0;  // counters do not keep an account
  PutAccounts(bank);
  PutNotes({Note{4, 1, "taken"}, Note{}, Note{4, 2, "taken too"}});

  EXPECT_EQ(RunMaint(), 0);
  EXPECT_TRUE(Shows(transcript(),
                    std::string(28, '\xC4') + "\r\n    Kelvane Maintenance     \r\n"
                    "        Version 1.00        \r\n" + std::string(28, '\xC4') + "\r\n\r\n"
                    "Running Maintenance. . .\r\n  - Reading Config File\r\n  - Figuring tax\r\n"
                    "  - Checking when Maintenance was last run\r\n"
                    "ERROR:  Maintenace file missing - recreating file and continuing...\r\n"
                    "  - Opening accounts\r\nResetting Daily Limits...\r\n"
                    "Deleting Zero-Based Accounts...\r\nTaxing Rich Accounts...\r\n"
                    "  - Taxing ANN ABLE 1 minutes.\r\n  - Taxing BOB BAKER 2 minutes.\r\n"
                    "  - Taxing DELETED 2 minutes.\r\nAdding Interest on Loans...\r\n"
                    "  - BOB BAKER's loan has gained 0 minutes interest.\r\n"
                    "  - DELETED's loan has gained 2 minutes interest.\r\n. . . ALL DONE!\r\n"))
      << transcript();

  std::vector<Account> want = {
      With("ANN ABLE", 9, 0, 0, 1),   With("BOB BAKER", 28, 0, 1, 1),
      With("DELETED", 0, 0, 0),       With("DOT NOTED", 0, 0, 0, 1),
      With("DELETED", 38, 0, 22, 1),  With("EVE SMALL", 9, 5, 0),
  };
  std::string wantBytes;
  for (const Account& a : want) wantBytes += EncodeAccount(a);
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), wantBytes);

  std::string notes = EncodeNote(Note{4, 1, "taken"}) +
                      EncodeNote(BankNote(1, "You were taxed 1 minutes on your account!")) +
                      EncodeNote(Note{4, 2, "taken too"}) +
                      EncodeNote(BankNote(2, "You were taxed 2 minutes on your account!")) +
                      EncodeNote(BankNote(5, "You were taxed 2 minutes on your account!")) +
                      EncodeNote(BankNote(2, "Your loan gained an additional 0 minutes of interest!")) +
                      EncodeNote(BankNote(5, "Your loan gained an additional 2 minutes of interest!"));
  EXPECT_EQ(ReadWholeFile("MESSAGES.DAT"), notes);
  EXPECT_EQ(ReadWholeFile("MAINT.DAT"), "Kelvane v1.00\r\nMaintenance last run on:\r\n12-14-2026\r\n");
}

TEST_F(MaintenanceTest, DateInMaintDatDecides) {
  struct Case {
    const char* maintDat;
    bool runs;
  };
  const Case cases[] = {
      {"Kelvane v1.00\r\nMaintenance last run on:\r\n12-14-2026  \r\n", false},
      {"Kelvane v1.00\r\nMaintenance last run on:\r\n12-13-2026\r\n", true},
      // Fewer than three lines, or no date: as if no date was held.
      {"Kelvane v1.00\r\nMaintenance last run on:\r\n", true},
      {"Kelvane v1.00\r\nMaintenance last run on:\r\nyesterday\r\n", true},
      {"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maintDat);
    PutAccounts({With("ANN ABLE", 100, 0, 0)});
    PutNotes({});
    WriteWholeFile("MAINT.DAT", c.maintDat);
    const std::string before = ReadWholeFile("ACCOUNTS.DAT");
    ResetCall();
    EXPECT_EQ(RunMaint(), 0);
    EXPECT_EQ(Shows(transcript(), "Maintenance has already been run today - aborting. . ."), !c.runs);
    EXPECT_FALSE(Shows(transcript(), "Maintenace file missing"));
    EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT") != before, c.runs);
    EXPECT_EQ(ReadWholeFile("MAINT.DAT"),
              c.runs ? "Kelvane v1.00\r\nMaintenance last run on:\r\n12-14-2026\r\n" : c.maintDat);
  }
}

TEST_F(MaintenanceTest, SecondRunTheSameDayChangesNothing) {
  PutAccounts({With("ANN ABLE", 100, 0, 50)});
  EXPECT_EQ(RunMaint(), 0);
  const std::string accounts = ReadWholeFile("ACCOUNTS.DAT");
  const std::string notes = ReadWholeFile("MESSAGES.DAT");
  const std::string maintDat = ReadWholeFile("MAINT.DAT");
  ResetCall();
  FakeSetClock(23, 59, 0);
  EXPECT_EQ(RunMaint(), 0);
  EXPECT_TRUE(Shows(transcript(), "Maintenance has already been run today - aborting. . ."));
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), accounts);
  EXPECT_EQ(ReadWholeFile("MESSAGES.DAT"), notes);
  EXPECT_EQ(ReadWholeFile("MAINT.DAT"), maintDat);
}

TEST_F(MaintenanceTest, DebugLinesAndEveryRecordTaxedWithoutARichMark) {
  Limits l;
  l.taxRich = 5;
  l.richAccount = 0;
  WriteSettings(l);
  PutAccounts({With("DELETED", 0, 0, 0)});
  EXPECT_EQ(RunMaint("/D /M"), 0);
  const std::string& t = transcript();
  EXPECT_TRUE(Shows(t, "\xFE DEBUG: TaxRich= 5 \r\n\xFE DEBUG: RichAccount%= 0 \r\n"
                       "\xFE DEBUG: LoanInterest= 5 \r\n"));
  EXPECT_TRUE(Shows(t, "\xFE DEBUG:  TaxRich= .05 \r\n  - Taxing DELETED 0 minutes.\r\n"));
  EXPECT_EQ(Accounts()[0].NoteWaiting, 1);
}

// The 16-bit fields are held at their ends; the screen and the notes say
// what was applied, not what was computed.
TEST_F(MaintenanceTest, TextsStateTheFiguresApplied) {
  Limits l;
  l.taxRich = -10;  // a negative tax gives minutes, up to the cap
  l.richAccount = 10;
  l.loanInterest = 3;
  WriteSettings(l);
  PutAccounts({With("ANN ABLE", 32000, 0, 32767)});
  EXPECT_EQ(RunMaint(), 0);
  EXPECT_TRUE(Shows(transcript(), "  - Taxing ANN ABLE-767 minutes.\r\n"));
  EXPECT_TRUE(Shows(transcript(), "  - ANN ABLE's loan has gained 0 minutes interest.\r\n"));
  EXPECT_EQ(ReadWholeFile("MESSAGES.DAT"),
            EncodeNote(BankNote(1, "You were taxed-767 minutes on your account!")) +
                EncodeNote(BankNote(1, "Your loan gained an additional 0 minutes of interest!")));
  EXPECT_EQ(Accounts()[0], With("ANN ABLE", 32767, 0, 32767, 1));
}

std::vector<uint8_t> Bytes(const std::vector<Account>& accounts) {
  std::vector<uint8_t> out;
  for (const Account& a : accounts) {
    const std::string b = EncodeAccount(a);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// The journal keeps of the accounts their figures and the names the run
// frees; read back over ACCOUNTS.DAT as the run left it (written, a record
// freed, another taken by a new caller since), it gives the accounts as
// the run read them, with the new caller's name. A journal with a byte
// changed is no journal.
TEST_F(MaintenanceTest, JournalGivesBackTheAccountsTheRunRead) {
  const std::vector<Account> before = {With("ANN ABLE", 100, 0, 0), With("BOB EMPTY", 0, 0, 0),
                                       With("DELETED", 40, 0, 20), With("DOT EMPTY", 0, 3, 0)};
  Journal j;
  j.date = "12-14-2026";
  j.figures = DayFigures{0.05f, 0.1f, 10};
  j.notesBefore = 3;
  j.accounts = Bytes(before);
  j.freeNotes = {2};
  std::vector<Account> disk = {With("ANN ABLE", 95, 0, 0, 1), With("DELETED", 0, 0, 0),
                               With("CAL NEW", 5, 0, 0), With("DOT EMPTY", 0, 3, 0)};
  PutAccounts(disk);
  OpenBankFiles();
  WriteJournal(j);
  const std::optional<Journal> back = ReadJournal();
  ASSERT_TRUE(back);
  std::vector<Account> want = before;
  want[2].AcctName = FitText("CAL NEW", kAcctNameWidth);
  EXPECT_EQ(back->accounts, Bytes(want));
  EXPECT_EQ(back->date, j.date);
  EXPECT_EQ(back->figures.taxRich, j.figures.taxRich);
  EXPECT_EQ(back->figures.richAccount, 10);
  EXPECT_EQ(back->notesBefore, 3);
  EXPECT_EQ(back->freeNotes, j.freeNotes);
  EXPECT_EQ(back->phase, JournalPhase::kPromised);

  std::string bytes = ReadWholeFile("MAINT.JNL");
  bytes[bytes.size() / 2] ^= 1;
  WriteWholeFile("MAINT.JNL", bytes);
  EXPECT_FALSE(ReadJournal());
  EXPECT_FALSE(IsFile("MAINT.JNL"));
  CloseBankFiles();
}

// A run of an earlier version broken off after it wrote the accounts left
// a journal of the first form (the accounts whole): the next run finishes
// it, so the accounts are taxed once and the notes written once, as by a
// whole run.
TEST_F(MaintenanceTest, AJournalOfTheFirstVersionIsFinished) {
  const std::vector<Account> before = {With("ANN ABLE", 100, 0, 0), With("BOB BAKER", 30, 0, 10)};
  PutAccounts(before);
  PutNotes({});
  ASSERT_EQ(RunMaint(), 0);
  const std::string accounts = ReadWholeFile("ACCOUNTS.DAT");
  const std::string notes = ReadWholeFile("MESSAGES.DAT");
  const std::string maintDat = ReadWholeFile("MAINT.DAT");

  std::string journal = "KVMJRNL1";
  journal += std::string{'\1', '\0', '\0', '\0'};  // phase: the accounts written
  journal += "12-14-2026";
  journal += std::string(2, '\0');
  auto put32 = [&journal](uint32_t v) {
    for (int i = 0; i < 4; ++i) journal += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put32(std::bit_cast<uint32_t>(5.0f / 100));
  put32(std::bit_cast<uint32_t>(10.0f / 100));
  put32(10);  // the rich mark
  put32(0);   // notes before the run
  put32(2);   // accounts
  put32(0);   // free note records
  journal += std::string(reinterpret_cast<const char*>(Bytes(before).data()), 2 * kAccountLength);
  uint32_t sum = 2166136261u;
  for (size_t i = 12; i < journal.size(); ++i) sum = (sum ^ static_cast<uint8_t>(journal[i])) * 16777619u;
  put32(sum);

  PutNotes({});  // broken off before its notes, with the accounts written
  std::remove("MAINT.DAT");
  WriteWholeFile("MAINT.JNL", journal);
  ResetCall();
  ASSERT_EQ(RunMaint(), 0);
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), accounts);
  EXPECT_EQ(ReadWholeFile("MESSAGES.DAT"), notes);
  EXPECT_EQ(ReadWholeFile("MAINT.DAT"), maintDat);
  EXPECT_FALSE(IsFile("MAINT.JNL"));
}

// A run broken off while it wrote the accounts, finished by the next: each
// record as the break and the nodes on line since may have left it.
TEST_F(MaintenanceTest, FinishingAccountsWritesWhatIsMissingOnce) {
  Account rich = With("ANN ABLE", 100, 0, 0);
  rich.TimeDepositedToday = 20;
  const Account empty = With("BOB EMPTY", 0, 0, 0);
  const std::vector<Account> before = {rich, rich, rich, rich, empty, empty};
  DayFigures figures{0.05f, 0.1f, 10};
  const std::vector<uint8_t> after = ComputeDay(Bytes(before), figures).after;
  const Account taxed = DecodeAccount(after.data());
  ASSERT_EQ(taxed.TimeBalance, 95);

  Account depositedSince = rich;  // a node deposited 10 on the record the run had not reached
  depositedSince.TimeBalance += 10;
  depositedSince.TimeDepositedToday += 10;
  Account usedSince = empty;  // a node used the empty account the run was to free
  usedSince.KiloBalance = 5;
  std::string torn = EncodeAccount(rich);  // the write cut off at byte 30 of the record
  const std::string taxedBytes = EncodeAccount(taxed);
  std::copy(taxedBytes.begin(), taxedBytes.begin() + 30, torn.begin());
  PutAccounts({rich, taxed, rich, depositedSince, usedSince, empty});
  OpenBankFiles();
  gBank.Accounts.Write(3, reinterpret_cast<const uint8_t*>(torn.data()));

  EXPECT_EQ(FinishAccounts(Bytes(before), after), 5);
  CloseBankFiles();
  Account wantDeposited = taxed;
  wantDeposited.TimeBalance = 105;
  wantDeposited.TimeDepositedToday = 10;
  Account wantUsed = usedSince;
  const std::vector<Account> want = {taxed, taxed, taxed, wantDeposited, wantUsed,
                                     DecodeAccount(after.data() + 5 * kAccountLength)};
  EXPECT_EQ(Accounts(), want);
  EXPECT_EQ(Accounts()[5].AcctName, FitText("DELETED", kAcctNameWidth));
}

// A run broken off while it wrote its notes: the free record 2 and the
// records after 3 were to take them.
TEST_F(MaintenanceTest, FinishingNotesWritesEachNoteOnce) {
  const std::vector<DayNote> notes = {{1, NoteKind::kTax, 5}, {2, NoteKind::kTax, 7},
                                      {1, NoteKind::kInterest, 3}};
  const Note kept{4, 1, "kept"};
  auto bank = [](const DayNote& n) { return Note{n.to, 0, DayNoteText(n)}; };
  struct Case {
    const char* what;
    std::vector<Note> disk;
    int written;
    std::vector<Note> want;
  };
  const Case cases[] = {
      {"nothing written", {kept, Note{}, kept}, 3, {kept, bank(notes[0]), kept, bank(notes[1]), bank(notes[2])}},
      {"the first two written", {kept, bank(notes[0]), kept, bank(notes[1])}, 1,
       {kept, bank(notes[0]), kept, bank(notes[1]), bank(notes[2])}},
      {"the free record taken by a node since", {kept, Note{3, 2, "mine"}, kept}, 3,
       {kept, Note{3, 2, "mine"}, kept, bank(notes[0]), bank(notes[1]), bank(notes[2])}},
      {"cut off in the second note", {kept, bank(notes[0]), kept, Note{2, 0, "You were"}}, 2,
       {kept, bank(notes[0]), kept, bank(notes[1]), bank(notes[2])}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutNotes(c.disk);
    OpenBankFiles();
    EXPECT_EQ(FinishNotes({2}, 3, notes), c.written);
    CloseBankFiles();
    std::string want;
    for (const Note& n : c.want) want += EncodeNote(n);
    EXPECT_EQ(ReadWholeFile("MESSAGES.DAT"), want);
  }
}

// The run made while two door processes bank: ANN deposits and BOB gives
// to ANN. Tax 0 % keeps the balances exact; every account still gets its
// note. Nothing a node did may be lost, nor anything the run did.
TEST_F(MaintenanceTest, RunWhileDoorProcessesDepositAndGive) {
  Limits l;
  l.maxDepositDaily = 999;
  l.maxTimeInBank = 9999;
  l.maxTimeTransferDaily = 999;
  l.taxRich = 0;
  l.richAccount = 1;
  WriteSettings(l);
  constexpr int kOthers = 3000, kSteps = 8;
  std::vector<Account> bank = {With("ANN ABLE", 100, 0, 0), With("BOB BAKER", 500, 0, 0)};
  bank[0].TimeDepositedToday = 40;
  bank[0].TimeWithdrawnToday = -40;
  for (int i = 0; i < kOthers; ++i) bank.push_back(With("OTHER " + std::to_string(i), 50, 0, 0));
  PutAccounts(bank);

  SharedBarrier start(3);
  std::vector<pid_t> children;
  for (int node = 0; node < 3; ++node) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::alarm(60);
      ResetCall();
      if (node == 2) {
        start.Wait();
        _exit(RunMaint() == 0 ? 0 : 1);
      }
      LogIn(node == 0 ? "ANN ABLE" : "BOB BAKER");
      FakeAct([&] { start.Wait(); });
      for (int i = 0; i < kSteps; ++i) FakeType(node == 0 ? "DT\r10\r " : "TT\r1\r1\r5\r");
      FakeType("Q\r");
      _exit(Run() == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_FALSE(PathExists("KVERROR.LOG"));
  std::vector<Account> a = Accounts();
  ASSERT_EQ(a.size(), bank.size());
  EXPECT_EQ(a[0].TimeBalance, 100 + kSteps * 10 + kSteps * 5);
  EXPECT_EQ(a[1].TimeBalance, 500 - kSteps * 5);
  // The counters were reset once, at some moment among the deposits.
  EXPECT_GE(a[0].TimeDepositedToday, 0);
  EXPECT_LE(a[0].TimeDepositedToday, kSteps * 10);
  EXPECT_EQ(a[0].TimeDepositedToday % 10, 0);
  EXPECT_EQ(a[0].TimeWithdrawnToday, -a[0].TimeDepositedToday);
  EXPECT_LE(a[1].TimeDepositedToday, 0);
  EXPECT_GE(a[1].TimeDepositedToday, -kSteps * 5);
  int taxNotes = 0, gifts = 0;
  for (const Note& n : Notes()) {
    taxNotes += n.FromAcct == 0 ? 1 : 0;
    gifts += n.FromAcct == 2 ? 1 : 0;
  }
  EXPECT_EQ(taxNotes, static_cast<int>(bank.size()));
  EXPECT_EQ(gifts, kSteps);
  for (const Account& x : a) EXPECT_EQ(x.NoteWaiting, 1) << x.AcctName;
}

}  // namespace
}  // namespace kv
