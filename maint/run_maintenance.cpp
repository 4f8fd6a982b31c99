// The daily maintenance run.
//
// The passes are made as few trips over ACCOUNTS.DAT as give the same
// screen and the same files: resetting the day's counters, freeing empty
// accounts and taxing print nothing between them but their headings, so
// they are one trip, each record reset, freed and taxed in turn; the
// interest, whose lines follow every tax line, is a second trip. Notes go
// into MESSAGES.DAT from the first free record on, found once and then
// followed, never by a scan from record 1 for each note.
#include "maint/run_maintenance.h"

#include <algorithm>
#include <string>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "bank/settings.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/number_text.h"
#include "driver/local_screen.h"
#include "maint/maint_dat.h"
#include "platform/build_info.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "report/bank_report.h"

namespace kv {

namespace {

const char* const kSquare = "\xFE";  // the small square of code page 437

void Say(const std::string& text, int colour) {
  SetLocalColour(colour, 0);
  LocalWrite(text, 1);
}

void Banner() {
  WinClear(gDoor.Window);
  const std::string rule(28, '\xC4');
  Say(rule, 14);
  Say("    Kelvane Maintenance     ", 15);
  Say(std::string("        Version ") + kVersion + "        ", 13);
  Say(rule, 14);
  Say("", 14);
}

// tax or interest: the whole number times the 32-bit fraction, formed
// exactly and taken to the nearest whole number (half to even).
int32_t Charge(int16_t amount, float fraction) {
  return static_cast<int32_t>(RoundHalfEven(static_cast<double>(amount) * fraction)) + 0;
}

int16_t Clamped(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
}

std::string Name(const Account& a) { return TrimSpaces(a.AcctName); }

bool IsEmpty(const Account& a) {
  return a.TimeBalance == 0 && a.KiloBalance == 0 && a.TimeLoan == 0 && a.KiloLoan == 0 &&
         a.NoteWaiting == 0;
}

struct Run {
  float taxRich = 0;
  float loanInterest = 0;
  int32_t nextNote = 1;  // the first MESSAGES.DAT record that may be free
  MaintenanceDay day;    // what the run did, for the bank's report
};

// Leaves the bank's note on account n; its record, locked by the caller,
// is flagged once the note is stored.
void Notify(Run& run, int16_t n, Account& a, const std::string& text) {
  Note note;
  note.ToAcct = n;
  note.FromAcct = 0;
  note.NoteText = FitText(text, kNoteTextWidth);
  StoreNoteFrom(run.nextNote, note);
  a.NoteWaiting = 1;
}

// Reset, free, tax: the first three passes for one record.
void ResetFreeTax(Run& run, int16_t n, Account& a) {
  a.TimeDepositedToday = 0;
  a.TimeWithdrawnToday = 0;
  a.KiloWithdrawnToday = 0;
  if (IsEmpty(a) && TrimSpaces(a.AcctName) != "DELETED") ++run.day.Freed;
  if (IsEmpty(a)) a = Account{FitText("DELETED", kAcctNameWidth)};
  if (a.TimeBalance < gBank.Settings.RichAccount) return;
  SetLocalColour(8, 0);
  if (gBank.DebugMode == 1) LocalWrite(std::string(kSquare) + " DEBUG:  TaxRich=" + NumberItem(run.taxRich), 1);
  SetLocalColour(7, 0);
  const int32_t tax = Charge(a.TimeBalance, run.taxRich);
  LocalWrite("  - Taxing " + Name(a) + NumberText(tax) + " minutes.", 1);
  run.day.Taxed += a.TimeBalance - Clamped(a.TimeBalance - tax);
  a.TimeBalance = Clamped(a.TimeBalance - tax);
  Notify(run, n, a, "You were taxed" + NumberText(tax) + " minutes on your account!");
}

void ChargeInterest(Run& run, int16_t n, Account& a) {
  if (a.TimeLoan <= 0) return;
  const int32_t interest = Charge(a.TimeLoan, run.loanInterest);
  SetLocalColour(7, 0);
  LocalWrite("  - " + Name(a) + "'s loan has gained" + NumberText(interest) + " minutes interest.",
             1);
  run.day.Interest += Clamped(a.TimeLoan + interest) - a.TimeLoan;
  a.TimeLoan = Clamped(a.TimeLoan + interest);
  Notify(run, n, a, "Your loan gained an additional" + NumberText(interest) +
                        " minutes of interest!");
}

// One trip over every record, each changed by step under its lock.
void EveryRecord(Run& run, void (*step)(Run&, int16_t, Account&)) {
  for (int32_t n = 1; n <= gBank.NumAccounts; ++n) {
    const auto record = static_cast<int16_t>(n);
    UpdateAccount(record, [&](Account& a) {
      step(run, record, a);
      return true;
    });
  }
}

void DebugLine(const std::string& name, double value) {
  LocalWrite(std::string(kSquare) + " DEBUG: " + name + "=" + NumberItem(value), 1);
}

// Stops the run when it was made today already; records today's date at
// once when MAINT.DAT is missing or unreadable, so a run broken off is
// not repeated the same day.
void CheckLastRun() {
  Say("  - Checking when Maintenance was last run", 7);
  if (!PathExists("MAINT.DAT")) {
    Say("ERROR:  Maintenace file missing - recreating file and continuing...", 31);
    SetLocalColour(7, 0);
    WriteMaintDat(true);
    return;
  }
  const auto last = LastMaintenanceDate();
  if (!last) {
    WriteMaintDat(false);
  } else if (*last == DateText()) {
    Say("Maintenance has already been run today - aborting. . .", 28);
    SetLocalColour(7, 0);
    EndProgram(0);
  }
}

}  // namespace

void RunMaintenance() {
  Banner();
  Say("Running Maintenance. . .", 14);
  Say("  - Reading Config File", 7);
  ReadBankSettings(1);
  Say("  - Figuring tax", 7);
  BankSettings& s = gBank.Settings;
  if (gBank.DebugMode == 1) {
    SetLocalColour(8, 0);
    DebugLine("TaxRich", s.TaxRich);
    DebugLine("RichAccount%", s.RichAccount);
    DebugLine("LoanInterest", s.LoanInterest);
    SetLocalColour(7, 0);
  }
  Run run;
  run.taxRich = static_cast<float>(double{s.TaxRich} / 100.0);
  run.loanInterest = static_cast<float>(double{s.LoanInterest} / 100.0);
  CheckLastRun();

  Say("  - Opening accounts", 7);
  OpenBankFiles();
  run.nextNote = FirstFreeNote();
  Say("Resetting Daily Limits...", 15);
  Say("Deleting Zero-Based Accounts...", 15);
  Say("Taxing Rich Accounts...", 15);
  EveryRecord(run, ResetFreeTax);
  Say("Adding Interest on Loans...", 15);
  EveryRecord(run, ChargeInterest);

  CloseBankFiles();
  WriteMaintDat(false);
  Say(". . . ALL DONE!", 13);
  SetLocalColour(7, 0);
  ReportAfterMaintenance(run.day);
  EndProgram(0);
}

}  // namespace kv
