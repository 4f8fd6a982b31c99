// The two read-only views of the bank: the caller's account statement
// (short, or full with the bank's limits and rates) and the paged list of
// every record in ACCOUNTS.DAT.
#include "bank/statement.h"

#include <string>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "bank/record_reuse.h"
#include "doorkit/caller_text.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"

namespace kv {

std::string Rule(size_t length) { return std::string(length, gDoor.AnsiOn == 1 ? '\xC4' : '-'); }

namespace {

// Pads with blanks to width characters; colour codes count as characters,
// so the columns line up only on lines built alike.
std::string PadTo(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void Line(const std::string& text, int colour) { DoorPrint(text, 0, 1, colour); }

// A statement line of two halves: the left one padded to column 35.
void Pair(const std::string& left, double a, const std::string& right, double b) {
  Line(PadTo(left + NumberText(a), 35) + right + NumberText(b), 14);
}

}  // namespace

void ShowStatement(int form) {
  const Account& acct = gBank.Acct;
  const BankSettings& s = gBank.Settings;

  Line(Rule(64), 12);
  Line("@X0FStatement For: @X0A" + CallerText(PadTo(gBank.AcctNameTrimmed, 25)) +
           "@X0FAccount #: @X0A" +
           NumberText(gBank.AcctNum),
       15);
  Line(Rule(64), 12);
  Pair("Time in Account: @X0D", acct.TimeBalance, "@X03Kilobytes in Account: @X0D",
       acct.KiloBalance);
  Pair("Time on Hand: @X0D", gDoor.TimeLeft, "@X03Kilobytes on Hand: @X0D", gBank.KiloLeft);
  Pair("Time Loan: @X0D", acct.TimeLoan, "@X03Kilobyte Loan: @X0D", acct.KiloLoan);
  Line(Rule(64), 12);

  if (form != 1) {
    Pair("Max Time in Account: @X0D", s.MaxTimeInBank, "@X03Max Kilobytes in Account: @X0D",
         s.MaxKiloInBank);
    Line("Max Time Deposit Daily: @X0D" + NumberText(s.MaxDepositDaily), 14);
    Pair("Max Time Withdraw Daily: @X0D", s.MaxTimeWithdrawDaily,
         "@X03Max Kilobyte Withdraw Daily: @X0D", s.MaxKiloWithdrawDaily);
    Pair("Max Time Loan: @X0D", s.MaxTimeLoan, "@X03Max Kilobyte Loan: @X0D", s.MaxKiloLoan);
    Pair("Max Time Transfer: @X0D", s.MaxTimeTransferDaily, "@X03Max Kilobyte Transfer: @X0D",
         s.MaxKiloTransferDaily);
    Line("Daily interest collected on loans: @X0D" + NumberText(s.LoanInterest) + "%", 14);
    Line("Rich Accounts: @X0D" + NumberText(s.RichAccount) + "@X0E minutes.", 14);
    Line("Taxes on Rich: @X0D" + NumberText(s.TaxRich) + "%", 14);
    Line(Rule(64), 12);
    std::string under = gBank.QbbsMode == 1   ? "QuickBBS 2.76!"
                        : gBank.QbbsMode == 2 ? "QuickBBS 2.80!"
                                              : gDoor.DropType;
    Line("running under " + under, 15);
  }
  NewLines(2);
}

void ListAccounts() {
  ClearScreen();
  Line(Rule(46), 15);
  int blanks = (26 - static_cast<int>(gDoor.BoardName.size())) / 2;
  Line(std::string(static_cast<size_t>(blanks > 0 ? blanks : 0), ' ') + gDoor.BoardName +
           " ---- User Accounts",
       14);
  Line(Rule(46), 15);
  NewLines(1);
  Line("#  User                       Time     Kilobytes     LoanOf  Note", 11);
  Line(std::string(65, '-'), 15);

  // The loop reads every record into the one record buffer, so the
  // caller's own record is stored first and read back afterwards.
  SaveAccount();
  // Every record on disk, the accounts opened since this call began too,
  // so that each number a caller may give is on the list.
  const int16_t records = AccountsOnDisk();
  bool continuous = false;
  for (int r = 1; r <= records; ++r) {
    if (r % 22 == 0 && !continuous) {
      DoorInput("More? [@X0EY@X0F]es, [@X0EN@X0F]o, [@X0EC@X0F]ontinuous: ", 0, 1, 15, "YNCync");
      std::string answer = gDoor.InputText.substr(0, 1);
      if (answer == "C" || answer == "c") {
        continuous = true;
      } else if (answer != "Y" && answer != "y") {
        break;
      }
    }
    ReadAccount(static_cast<int16_t>(r));
    const Account& a = gBank.Acct;
    // The name is the holder's own text, shown as stored; the figures
    // stand at columns 28, 39, 52 and 59 behind it.
    std::string figures = PadTo(TrimmedNumber(a.TimeBalance), 11) + TrimmedNumber(a.KiloBalance);
    figures = PadTo(figures, 24) + TrimmedNumber(a.TimeLoan);
    figures = PadTo(figures, 31) + (a.NoteWaiting == 1 ? "Y" : "N");
    Line((r < 10 ? " " : "") + NumberText(r) + " " + CallerText(PadTo(Trim(a.AcctName), 27)) +
             figures,
         7);
  }

  ReadAccount(gBank.AcctNum);
  NewLines(1);
  DoorPrintPlain("@WAIT@", 1);
}

}  // namespace kv
