// Transfers and requests between account holders, for minutes or for
// kilobytes. The other account is named by its record number.
//
// A gift is made under the locks of both records, on both as they stand on
// disk: the giver's balance is checked there (another node of the same
// caller may have spent it meanwhile), and both records are written at
// once, so a hang-up afterwards can neither keep the gift with the giver
// nor leave the receiver with kilobytes made from nothing. A gift to a
// caller who is on line elsewhere is added to his record on disk, and his
// own later saves keep it.
#include "bank/transfer_menu.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bank/account_file.h"
#include "bank/ask_account.h"
#include "bank/bank_state.h"
#include "bank/limits.h"
#include "bank/record_reuse.h"
#include "bank/send_note.h"
#include "bank/statement.h"
#include "bank/transfer_notes.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"

namespace kv {

namespace {

struct KindTexts {
  const char* title;
  const char* give;
  const char* request;
  const char* requestAccount;
  const char* requestAmount;
  const char* giftAmount;
  const char* done;
  const char* unit;
};

constexpr KindTexts kMinutes = {
    "Transfer Time To Another Account",
    "@X0E1@X0F) @X0DGive time to someone",
    "@X0E2@X0F) @X0DRequest time from someone",
    "ACCOUNT NUMBER to request time from? ",
    "How much time to ask for? ",
    "How much time to give them? ",
    "Feeling in a generous mood today?  Time transfered...",
    "minutes",
};

constexpr KindTexts kKilobytes = {
    "Transfer Kilobytes To Another Account",
    "@X0E1@X0F) @X0DGive kilobytes to someone",
    "@X0E2@X0F) @X0DRequest kilobytes from someone",
    "ACCOUNT NUMBER to request kilobytes from? ",
    "How many kilobytes to ask for? ",
    "How many kilobytes to give them? ",
    "Feeling in a generous mood today?  Kilobytes transfered...",
    "kilobytes",
};

// A refusal: lines in their colours, then a pause of so many seconds.
struct Refusal {
  std::vector<std::pair<std::string, int>> lines;
  int pause = 0;
};

int16_t Clamped(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

// The refusal of a gift, in its colours.
Refusal GiftRefusal(const AmountRefusal& r, bool minutes) {
  const std::string unit = minutes ? "minutes" : "kilobytes";
  switch (r.over) {
    case Over::kBalance:
      return {{{"You don't have that much in your account!", 10}}, 0};
    case Over::kRequestMax:
      return {{{"You can only transfer a maximum of " + NumberText(r.figure) +
                    (minutes ? "minutes." : " kilobytes!"),
                10}},
              0};
    default:
      return {{{"That would give that person more " + unit + " than " +
                    (minutes ? "an account can hold!" : "is allowed in their account!"),
                15},
               {"You can give them a maximum of" + NumberText(r.figure) + " " + unit + "!", 14}},
              3};
  }
}

// The checks of a gift on both records as they stand on disk, in order;
// the gift is made when none refuses. giver and receiver are one record
// for a gift to oneself.
bool CheckAndGive(int kind, int16_t amount, Account& giver, Account& receiver, bool toSelf,
                  Refusal& refusal) {
  const bool minutes = kind == 1;
  const auto rule = minutes ? GiveMinutesAmount : GiveKilobytesAmount;
  if (const AmountRefusal r = rule(giver, receiver, gBank.Settings, amount, toSelf); r.over != Over::kNone) {
    refusal = GiftRefusal(r, minutes);
    return false;
  }
  if (minutes) {
    giver.TimeBalance = static_cast<int16_t>(giver.TimeBalance - amount);
    giver.TimeDepositedToday = Clamped(giver.TimeDepositedToday - amount);
    receiver.TimeBalance = static_cast<int16_t>(receiver.TimeBalance + amount);
  } else {
    receiver.KiloBalance = static_cast<int16_t>(receiver.KiloBalance + amount);
    giver.KiloBalance = static_cast<int16_t>(giver.KiloBalance - amount);
  }
  return true;
}

// A free ("DELETED") record is no account: it is refused as a number past
// the last record is.
const Refusal kNoSuchUser = {{{"That user doesn't exist!", 15}}, 1};

void Refuse(const Refusal& refusal) {
  for (const auto& [text, colour] : refusal.lines) DoorPrint(text, 0, 1, colour);
  if (refusal.pause > 0) Pause(refusal.pause);
}

// Asks for the other account: 0 when there is none to deal with. A free
// record is refused here already, and again under its lock when the gift
// or note is made (it may have been freed meanwhile).
int16_t AskOtherAccount(const std::string& prompt) {
  const int16_t other = AskAccountNumber(prompt, 15);
  if (other == 0 || !IsFreeRecord(other)) return other;
  Refuse(kNoSuchUser);
  return 0;
}

// True when the gift was made (the menu is left). The gift and its note
// are made in one step, on both records as they stand on disk.
bool Gift(int kind, const KindTexts& t) {
  const int16_t other = AskOtherAccount("ACCOUNT NUMBER to transfer to? ");
  if (other == 0) return false;
  const int16_t amount = AskNumber(t.giftAmount, 3, 12);

  Refusal refusal;
  SaveAccount();
  const bool given = UpdateAccounts(gBank.AcctNum, other, [&](Account& giver, Account& receiver) {
    if (IsFreeAccount(receiver)) {
      refusal = kNoSuchUser;
      return false;
    }
    if (!CheckAndGive(kind, amount, giver, receiver, other == gBank.AcctNum, refusal)) return false;
    StoreNoteFor(receiver, other, GiftNoteText(amount, t.unit));
    return true;
  });
  if (!given) {
    Refuse(refusal);
    return false;
  }
  DoorPrint(t.done, 0, 1, 10);
  Pause(3);
  return true;
}

// True when the request was left (the menu is left).
bool Request(const KindTexts& t) {
  const int16_t other = AskOtherAccount(t.requestAccount);
  if (other == 0) return false;
  const int16_t amount = AskNumber(t.requestAmount, 3, 12);
  if (!DeliverToAccount(RequestNoteText(amount, t.unit), other)) {
    Refuse(kNoSuchUser);
    return false;
  }
  DoorPrint("Your request has been saved as a note to the user,", 0, 1, 10);
  DoorPrint("and they will see it next time they get on!", 0, 1, 10);
  DoorPrintPlain("@WAIT@", 1);
  return true;
}

}  // namespace

void TransferMenu(int kind) {
  const KindTexts& t = kind == 1 ? kMinutes : kKilobytes;
  const std::string title = t.title;
  const std::vector<std::string> lines = {t.give, t.request, "@X0E3@X0F) @X0DAccount Listing"};
  ClearScreen();
  for (;;) {
    DoorPrint(title, 0, 1, 15);
    DoorPrint(Rule(title.size()), 0, 1, 12);
    NewLines(1);
    ShowLines(lines, 0, 3);
    NewLines(2);
    DoorInput("Which one, [ENTER] quits? ", 0, 1, 7, "123");
    const std::string answer = gDoor.InputText;
    if (answer == "1") {
      if (Gift(kind, t)) return;
    } else if (answer == "2") {
      if (Request(t)) return;
    } else if (answer == "3") {
      ListAccounts();
    } else {
      return;
    }
  }
}

}  // namespace kv
