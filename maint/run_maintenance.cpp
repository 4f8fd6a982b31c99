// The daily maintenance run: the screen in its steps' order around one
// locked read, compute and write of the bank.
#include "maint/run_maintenance.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "bank/settings.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"
#include "driver/local_screen.h"
#include "maint/after_run.h"
#include "maint/day_passes.h"
#include "maint/maint_dat.h"
#include "maint/maint_journal.h"
#include "maint/maint_report.h"
#include "maint/memory_ahead.h"
#include "maint/write_back.h"
#include "platform/build_info.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

namespace {

const char* const kSquare = "\xFE";  // the small square of code page 437

void Banner() {
  WinClear(gDoor.Window);
  const std::string rule(28, '\xC4');
  Say(rule, 14);
  Say("    Kelvane Maintenance     ", 15);
  Say(std::string("        Version ") + kVersion + "        ", 13);
  Say(rule, 14);
  Say("", 14);
}

void DebugLine(const std::string& name, double value) {
  Say(std::string(kSquare) + " DEBUG: " + name + "=" + NumberItem(value), 8);
}

std::string Count(int64_t n) { return std::to_string(n); }

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

// Makes the writes of a run broken off that MAINT.JNL promised, records
// its date and removes the journal. Returns the date, or none.
std::optional<std::string> FinishBrokenRun() {
  std::optional<Journal> j = ReadJournal();
  if (!j) return std::nullopt;
  Say("  - Finishing the run of " + j->date + " that was broken off", 7);
  // The journal's own figures are used, not the settings just read, so the result is the one the
  // broken run was writing even if the percentages have changed since.
  const DayResult day = ComputeDay(j->accounts, j->figures);
  int32_t accounts = 0, notes = 0;
  // A phase already reached means that step's writes were completed, so the step is skipped: at
  // phase 1 the accounts are left alone and just the notes are finished.
  if (j->phase < JournalPhase::kAccountsWritten) accounts = FinishAccounts(j->accounts, day.after);
  MarkJournal(JournalPhase::kAccountsWritten);
  if (j->phase < JournalPhase::kNotesWritten) notes = FinishNotes(j->freeNotes, j->notesBefore, day.notes);
  MarkJournal(JournalPhase::kNotesWritten);
  // The date goes in before the journal goes away. If the run is killed between the two, the next
  // one finds phase 2, writes no accounts or notes and records the date again.
  WriteMaintDat(j->date);
  DropJournal();
  Say("    " + Count(accounts) + " accounts and " + Count(notes) + " notes were still to be written.", 7);
  LogRun("finished the run of " + j->date + " that was broken off: " + Count(accounts) +
         " accounts and " + Count(notes) + " notes written");
  return j->date;
}

// The line of a note's tax or interest for the account's name, put at
// out (room for 96 bytes: the figure of 12 and a name of 25 in 52);
// returns its length.
size_t NoteLine(const DayNote& note, std::string_view name, char* out) {
  char* at = out;
  auto put = [&at](std::string_view part) { at = std::copy(part.begin(), part.end(), at); };
  if (note.kind == NoteKind::kTax) {
    put("  - Taxing ");
    put(name);
    at += PutMinutes(note.minutes, at);
    put(" minutes.");
  } else {
    put("  - ");
    put(name);
    put("'s loan has gained");
    at += PutMinutes(note.minutes, at);
    put(" minutes interest.");
  }
  return static_cast<size_t>(at - out);
}

// The length of a record's name without its trailing blanks, eight at a
// time while they last.
size_t NameLength(const char* name) {
  size_t length = kAcctNameWidth;
  for (uint64_t word; length >= 8; length -= 8) {
    std::memcpy(&word, name + length - 8, 8);
    if (word != 0x2020202020202020u) break;
  }
  while (length > 0 && name[length - 1] == ' ') --length;
  return length;
}

// The screen lines of the passes, as a pass at a time prints them.
void ShowPasses(const DayResult& day, const DayFigures& figures) {
  Say("Resetting Daily Limits...", 15);
  Say("Deleting Zero-Based Accounts...", 15);
  Say("Taxing Rich Accounts...", 15);
  FlushSaid();
  const bool debug = gBank.DebugMode == 1;
  long left = 1;  // the interest heading
  for (const DayNote& note : day.notes) left += debug && note.kind == NoteKind::kTax ? 2 : 1;
  bool interest = false;
  char shown[96];
  // An account's name comes in its tax line and again in its interest
  // line: its length and whether it is all printable are kept from the
  // first (the length, with the top bit for printable; 0xFF not yet).
  std::vector<uint8_t> names(day.after.size() / kAccountLength, 0xFF);
  // Above the screen's rows every line goes the same way, asked once.
  const LineGoes beyond = WhereOneOf(long{kScreenRows} + 1);
  for (const DayNote& note : day.notes) {
    if (note.kind == NoteKind::kInterest && !interest) {
      SayOneOf("Adding Interest on Loans...", 15, left--);
      interest = true;
    }
    if (note.kind == NoteKind::kTax && debug) {
      const long here = left--;
      if (WhereOneOf(here) != LineGoes::kNowhere) {
        SayOneOf(std::string(kSquare) + " DEBUG:  TaxRich=" + NumberItem(figures.taxRich), 8, here);
      }
    }
    // The line is made only where it is shown, and in place when it goes
    // to standard output alone.
    const long here = left--;
    const LineGoes goes = here > kScreenRows ? beyond : WhereOneOf(here);
    if (goes == LineGoes::kNowhere) continue;
    const char* name = reinterpret_cast<const char*>(day.after.data()) +
                       static_cast<size_t>(note.to - 1) * kAccountLength;
    uint8_t& known = names[static_cast<size_t>(note.to - 1)];
    if (known == 0xFF) {
      const size_t length = NameLength(name);
      known = static_cast<uint8_t>(length | (AllPrintable({name, length}) ? 0x80 : 0));
    }
    const size_t length = known & 0x7F;
    if (goes == LineGoes::kPlainAlone) {
      // The name is the one part of the line that may need its bytes shown.
      PlainDone(NoteLine(note, {name, length}, PlainRoom()), (known & 0x80) != 0);
    } else {
      SayOneOf({shown, NoteLine(note, {name, length}, shown)}, 7, here);
    }
  }
  if (!interest) Say("Adding Interest on Loans...", 15);
  FlushSaid();
}

// The day's run, under the bank's lock: read, compute, promise, write.
DaySummary RunDay(const std::string& date, const DayFigures& figures) {
  Say("  - Opening accounts", 7);
  // The accounts read whole, two notes at most for each, and the pieces
  // and the report after them.
  const auto records = static_cast<size_t>(gBank.Accounts.Count());
  MemoryAhead(records * (kAccountLength + 2 * sizeof(DayNote)) + (size_t{256} << 10));
  Journal j;
  j.date = date;
  j.figures = figures;
  j.accounts = gBank.Accounts.ReadAll();
  j.notesBefore = gBank.Messages.Count();
  j.freeNotes = FreeNoteRecords(NotesDue(j.accounts, figures));
  WriteJournal(j);
  const auto accounts = static_cast<int32_t>(j.accounts.size() / kAccountLength);
  DayResult day = ComputeDay(std::move(j.accounts), figures);
  ShowPasses(day, figures);
  WriteAccounts(day.after);
  MarkJournal(JournalPhase::kAccountsWritten);
  WriteNotes(j.freeNotes, j.notesBefore, day.notes);
  MarkJournal(JournalPhase::kNotesWritten);
  WriteMaintDat(date);
  DropJournal();
  DaySummary summary;
  summary.date = date;
  summary.accounts = accounts;
  summary.totals = day.totals;
  summary.notesWritten = static_cast<int32_t>(day.notes.size());
  summary.records = std::move(day.after);
  return summary;
}

void ShowResult(const DaySummary& s) {
  const DayTotals& t = s.totals;
  const std::string text = Count(s.accounts) + " accounts: " + Count(t.taxed) + " taxed " +
                           Count(t.taxMinutes) + " minutes, " + Count(t.charged) +
                           " loans charged " + Count(t.interestMinutes) + " minutes interest, " +
                           Count(t.freed) + " freed, " + Count(s.notesWritten) +
                           " notes written, in " + Seconds(s.seconds);
  Say("  " + text + ".", 7);
  LogRun("run of " + s.date + ": " + text);
}

[[noreturn]] void Maintain(const std::string& date, double started) {
  Banner();
  Say("Running Maintenance. . .", 14);
  Say("  - Reading Config File", 7);
  ReadBankSettings(1);
  Say("  - Figuring tax", 7);
  const BankSettings& s = gBank.Settings;
  if (gBank.DebugMode == 1) {
    DebugLine("TaxRich", s.TaxRich);
    DebugLine("RichAccount%", s.RichAccount);
    DebugLine("LoanInterest", s.LoanInterest);
  }
  DayFigures figures;
  // The settings are percentages and ComputeDay wants fractions: a TaxRich of 5 becomes 0.05,
  // which takes 50 minutes from a balance of 1000.
  figures.taxRich = static_cast<float>(double{s.TaxRich} / 100.0);
  figures.loanInterest = static_cast<float>(double{s.LoanInterest} / 100.0);
  figures.richAccount = s.RichAccount;
  Say("  - Checking when Maintenance was last run", 7);
  FlushSaid();
  OpenBankFiles();
  // Held to the end: the date is checked and recorded under it.
  LockBankFiles();
  // Asked before FinishBrokenRun, which writes MAINT.DAT itself and would hide that the file was
  // missing.
  const bool hadMaintDat = PathExists("MAINT.DAT");
  std::optional<std::string> last = FinishBrokenRun();
  // Read after FinishBrokenRun, so a date it has just recorded counts. Without a MAINT.DAT at the
  // start, last stays the finished run's date or none, and none never equals today. Finishing
  // yesterday's run lets today's follow; finishing today's ends the program below.
  if (hadMaintDat) last = LastMaintenanceDate();
  if (last == date) {
    CloseBankFiles();
    Say("Maintenance has already been run today - aborting. . .", 28);
    SetLocalColour(7, 0);
    LogRun("already run on " + date);
    FlushSaid();
    EndProgram(0);
  }
  if (!hadMaintDat) Say("ERROR:  Maintenace file missing - recreating file and continuing...", 31);
  DaySummary summary = RunDay(date, figures);
  UnlockBankFiles();
  CloseBankFiles();
  // Counted from the start of RunMaintenance, so time spent waiting for the bank's lock is
  // included.
  summary.seconds = MonotonicSeconds() - started;
  Say(". . . ALL DONE!", 13);
  ShowResult(summary);
  SetLocalColour(7, 0);
  FlushSaid();
  AfterMaintenance(summary);
  EndProgram(0);
}

}  // namespace

void RunMaintenance() {
  // The run is the day's on which it started, however long it waits.
  const std::string date = DateText();
  const double started = MonotonicSeconds();
  try {
    Maintain(date, started);
  } catch (const ProgramExit&) {
    // A ProgramExit is passed on without the failure line and log entry that a BasicError gets;
    // just the lines still held back are written out.
    FlushSaid();
    throw;
  } catch (const BasicError& e) {
    SayFailure("error " + std::to_string(e.number) + " (" + e.what() + "); the day's run is not done");
    LogRun("failed with error " + std::to_string(e.number) + " (" + std::string(e.what()) + ")");
    // Without a terminal the run's lines are on standard output already;
    // the screen printed after the failure holds the error's lines alone.
    if (!ConsoleHasTerminal()) WinClear(gDoor.Window);
    // The journal is not removed here, so if it was written whole, the next run finishes this
    // one's writes from it.
    throw;
  }
}

}  // namespace kv
