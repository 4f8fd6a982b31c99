// Notes between account holders: the "Send a Message" dialogue of the main
// menu, and the delivery that it, the transfers and the maintenance share.
//
// Delivery stores the note first and flags the recipient afterwards. A
// node that clears its own flag checks MESSAGES.DAT under its record's lock
// (ChangeAccount), so whichever way two nodes interleave, a stored note is
// never left without its recipient's flag.
#include "bank/send_note.h"

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "bank/record_reuse.h"
#include "bank/statement.h"
#include "bank/transfer_notes.h"
#include "doorkit/centring.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"

namespace kv {

namespace {

// Stores the note, then writes the recipient's record (read into the
// buffer by the caller of SendNote, possibly changed, as by a gift) with
// NoteWaiting set, then reads the caller's record back. Without a caller
// signed in (the maintenance run) the bank is the sender.
Note NoteTo(const std::string& text, int16_t recipient) {
  const bool signedIn = !gBank.AcctNameTrimmed.empty();
  Note note;
  note.ToAcct = recipient;
  note.FromAcct = signedIn ? gBank.AcctNum : int16_t{0};
  note.NoteText = FitText(text, kNoteTextWidth);
  return note;
}

void Deliver(const std::string& text, int16_t recipient) {
  StoreNote(NoteTo(text, recipient));
  ChangeAccount(recipient, gBank.AcctOnDisk, gBank.Acct, true);
  if (gBank.AcctNum > 0) ReadAccount(gBank.AcctNum);
}

// Asks for the recipient until the number of an account is given (any
// record on disk that is not free, those opened during this call too); 0
// lists the accounts. False when the caller pressed Enter alone.
bool AskRecipient(int16_t& recipient) {
  for (;;) {
    DoorInput("ACCOUNT NUMBER to send your message to (0=LIST)? ", 0, 3, 13, "0123456789");
    if (gDoor.InputText.empty()) return false;
    double number = RoundHalfEven(TextValue(gDoor.InputText));
    if (number > AccountsOnDisk() || number < 0) continue;
    if (number == 0) {
      ListAccounts();
      NewLines(1);
      continue;
    }
    recipient = static_cast<int16_t>(number);
    if (IsFreeRecord(recipient)) continue;
    return true;
  }
}

void NoteDialogue(int16_t& recipient) {
  ClearScreen();
  DoorPrint("Send a Message to Another User", 0, 1, 15);
  DoorPrint(std::string(30, gDoor.AnsiOn == 0 ? '-' : '\xC4'), 0, 1, 12);
  NewLines(1);
  if (!AskRecipient(recipient)) return;

  NewLines(2);
  DoorPrint("Enter your note below, 70 characters max.", 0, 1, 9);
  FramedInput(" ", kNoteTextWidth, 14, 11, AllCharacters(), 11);
  const std::string text = TypedNoteText(gDoor.InputText);

  if (!DeliverToAccount(text, recipient)) {
    // Freed while the note was typed.
    DoorPrint("That user doesn't exist!", 0, 1, 15);
    Pause(1);
    return;
  }
  NewLines(2);
  DoorPrint("Your message was saved, and the user will see it the next time", 0, 1, 10);
  DoorPrint("they enter the bank.", 0, 1, 10);
  DoorPrintPlain("@WAIT@", 0);
}

}  // namespace

void StoreNoteFor(Account& record, int16_t recipient, const std::string& text) {
  StoreNote(NoteTo(text, recipient));
  record.NoteWaiting = 1;
}

bool DeliverToAccount(const std::string& text, int16_t recipient) {
  SaveAccount();
  return UpdateAccount(recipient, [&](Account& record) {
    if (IsFreeAccount(record)) return false;
    StoreNoteFor(record, recipient, text);
    return true;
  });
}

void SendNote(const std::string& text, int16_t& recipient) {
  if (text.empty()) {
    NoteDialogue(recipient);
  } else {
    Deliver(text, recipient);
  }
}

}  // namespace kv
