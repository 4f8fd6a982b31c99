// The SysOp menu. Records are named by number; a number of 0 (an empty
// answer or a letter) goes back to the menu, a number past the last record
// is answered "That user doesn't exist!" (or "That message doesn't
// exist!"), so no record outside the files is ever read or written.
//
// An edit sets a field to the sysop's figure on the record as it stands on
// disk, under its lock: what a node changes in the other fields meanwhile
// stays, and a node on line that saves later moves the new figure only by
// what its caller does.
#include "bank/sysop_menu.h"

#include <string>
#include <vector>

#include "bank/account_file.h"
#include "bank/ask_account.h"
#include "bank/bank_state.h"
#include "bank/record_reuse.h"
#include "bank/statement.h"
#include "bank/transfer_notes.h"
#include "doorkit/caller_text.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"

namespace kv {

namespace {

// Letters are let in wherever this menu asks; they read as 0.
constexpr const char* kKeys = "1234567890YNCync";

// Asks for an account and reads it into the buffer; 0 when there is none.
int16_t PickAccount(const std::string& prompt, int colour) {
  const int16_t u = AskAccountNumber(prompt, colour, kKeys);
  if (u > 0) ReadAccount(u);
  return u;
}

std::string NameOf(const Account& a) { return CallerText(TrimSpaces(a.AcctName)); }

// Sets fields of account u to the sysop's figures, then reads the caller's
// own record back (the sysop's own account takes the new figures at once).
void SetFields(int16_t u, const std::function<void(Account&)>& set) {
  UpdateAccount(u, [&](Account& fresh) {
    set(fresh);
    return true;
  });
  ReadAccount(gBank.AcctNum);
}

void EditBalance(bool minutes) {
  const int16_t u = PickAccount("Edit which user #? ", 12);
  if (u == 0) return;
  const Account& a = gBank.Acct;
  DoorPrint(NameOf(a) + " has" + NumberText(minutes ? a.TimeBalance : a.KiloBalance) +
                (minutes ? " minutes in his/her account." : " kilobytes in his/her account."),
            0, 1, 7);
  const int16_t v = AskNumber(minutes ? "Enter new minutes: " : "Enter new kilobytes: ", 3, 13, kKeys);
  SetFields(u, [&](Account& r) { (minutes ? r.TimeBalance : r.KiloBalance) = v; });
}

void EditLoans() {
  const int16_t u = PickAccount("Edit which user #? ", 12);
  if (u == 0) return;
  const Account& a = gBank.Acct;
  DoorPrint(NameOf(a) + " has a loan of" + NumberText(a.TimeLoan) + " minutes, and" +
                NumberText(a.KiloLoan) + " kilobytes.",
            0, 1, 7);
  const int16_t timeLoan = AskNumber("Enter new time loan: ", 3, 13, kKeys);
  const int16_t kiloLoan = AskNumber("Enter new kilobyte loan: ", 3, 13, kKeys);
  SetFields(u, [&](Account& r) {
    r.TimeLoan = timeLoan;
    r.KiloLoan = kiloLoan;
  });
}

// Frees an account: only its name changes; the sign-in clears the figures
// when it gives the record to a new caller.
void DeleteAccount() {
  const int16_t u = PickAccount("Delete which user #? ", 14);
  if (u == 0) return;
  DoorInput("Are you sure you want to delete " + NameOf(gBank.Acct) + "'s account (Y/N)? ", 0, 1,
            12, kKeys);
  if (UpperCase(gDoor.InputText) == "Y") {
    SetFields(u, [](Account& r) { r.AcctName = FitText("DELETED", kAcctNameWidth); });
    FreeNotesTo(u);  // no later holder of the record reads them
  } else {
    ReadAccount(gBank.AcctNum);
  }
}

void ViewMessages() {
  if (gBank.NumNotes == 0) {
    DoorPrint("There are currently no active messages.", 0, 1, 7);
    Pause(1);
    return;
  }
  bool continuous = false;
  for (int32_t n = 1; n <= gBank.NumNotes; ++n) {
    if (n % 22 == 0 && !continuous) {
      DoorInput("More? [@X0EY@X0F]es, [@X0EN@X0F]o, [@X0EC@X0F]ontinuous: ", 0, 1, 15, kKeys);
      const std::string answer = UpperCase(gDoor.InputText);
      if (answer == "C") {
        continuous = true;
      } else if (answer != "Y") {
        return;
      }
    }
    Note note;
    if (!ReadNote(n, note)) break;
    DoorPrint("Message #" + NumberText(n) + " is from User #" + NumberText(note.FromAcct) +
                  " to User #" + NumberText(note.ToAcct),
              0, 1, 15);
    std::string text = note.NoteText;
    text.erase(text.find_last_not_of(' ') + 1);
    DoorPrint(NoteShown(text), 0, 1, 14);
  }
  DoorPrintPlain("@WAIT@", 1);
}

// Clears a note; one digit, so notes 1 to 9. The receiver's flag stays.
void DeleteMessage() {
  const int16_t n = AskNumber("Delete which message #? ", 1, 14, kKeys);
  if (n == 0) return;
  if (n > gBank.NumNotes) {
    DoorPrint("That message doesn't exist!", 0, 1, 15);
    Pause(1);
    return;
  }
  Note note;
  if (ReadNote(n, note)) FreeNote(n, note.ToAcct);
}

}  // namespace

void SysopMenu() {
  SaveAccount();
  const std::vector<std::string> lines = {
      "@X0F(@X0E1@X0F) View Accounts",  "@X0F(@X0E2@X0F) Edit Time",
      "@X0F(@X0E3@X0F) Edit Kilobytes", "@X0F(@X0E4@X0F) Edit Loans",
      "@X0F(@X0E5@X0F) Delete Account", "@X0F(@X0E6@X0F) View Messages",
      "@X0F(@X0E7@X0F) Delete Message",
  };
  for (;;) {
    ClearScreen();
    DoorPrint("Kelvane SysOp Menu", 0, 1, 11);
    DoorPrint("------------------", 0, 1, 7);
    NewLines(2);
    ShowLines(lines, 0, 7);
    NewLines(2);
    DoorInput("Do What [ENTER=quit]? ", 0, 1, 10, kKeys);
    const std::string answer = gDoor.InputText;
    if (answer == "1") {
      ListAccounts();
    } else if (answer == "2" || answer == "3") {
      EditBalance(answer == "2");
    } else if (answer == "4") {
      EditLoans();
    } else if (answer == "5") {
      DeleteAccount();
    } else if (answer == "6") {
      ViewMessages();
    } else if (answer == "7") {
      DeleteMessage();
    } else {
      return;
    }
  }
}

}  // namespace kv
