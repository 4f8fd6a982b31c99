// Deposits: minutes left in this call, or kilobytes the caller may still
// download, go into the caller's account. The amount is asked for until it
// passes every check or the caller cancels; a refusal says why and asks
// again.
#include "bank/deposit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bank/account_file.h"
#include "bank/amount_dialogue.h"
#include "bank/bank_state.h"
#include "bank/limits.h"
#include "doorkit/call_time.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "doorkit/host_account.h"
#include "platform/number_text.h"

namespace kv {

namespace {

// The sum is made in int and then cast back without holding it to the 16-bit range, so the checks
// must already have ruled out a result past either end. A negative amount subtracts.
int16_t Plus(int16_t field, int16_t amount) { return static_cast<int16_t>(field + amount); }

// The lines that refuse a deposit of minutes or kilobytes (unit); none when
// it may be taken.
std::vector<std::string> RefusalText(const AmountRefusal& r, const std::string& unit) {
  const std::string figure = NumberText(r.figure);
  switch (r.over) {
    case Over::kAccountTotal:
      return {"You can only have" + figure + " " + unit + " in your account total!"};
    case Over::kDailyRoom:
      return {"There is a maximum deposit of" + figure + " " + unit + " today!"};
    case Over::kOnHand:
      return {"You only have " + figure + " " + unit + " on hand!"};
    case Over::kReserve:
      return {"You must leave at least" + figure + " " + unit + " on hand!"};
    case Over::kHostHeld:
      return {"You can only deposit" + figure + " " + unit + " from this board!"};
    default:
      return {};
  }
}

void DepositMinutes() {
  const BankSettings& s = gBank.Settings;
  if (const std::string why = HostMinutesRefusal(); !why.empty()) {
    DoorPrint(why, 0, 1, 15);
    DoorPrintPlain("@WAIT@", 1);
    return;
  }
  for (;;) {
    NewLines(1);
    DoorPrint("@X0FYou have@X0B" + NumberText(gDoor.TimeLeft) + " @X0Fminutes onhand, with@X0B" +
                  NumberText(std::min<double>(s.MaxDepositDaily - gBank.Acct.TimeDepositedToday,
                                              HostMinutesHeld())) +
                  " @X0Fminutes available to deposit.",
              0, 1, 15);
    double a = 0;
    if (!AskAmount("How much time to deposit? ", "Oh well...", a)) return;

    const double left = gDoor.TimeLeft;
    const OnHand hand = CallersOnHand();
    auto check = [&](const Account& acct) {
      return RefusalText(DepositMinutesAmount(acct, s, a, hand), "minutes");
    };
    const auto amount = static_cast<int16_t>(a);
    auto take = [&](Account& acct) {
      acct.TimeDepositedToday = Plus(acct.TimeDepositedToday, amount);
      acct.TimeWithdrawnToday = Plus(acct.TimeWithdrawnToday, static_cast<int16_t>(-amount));
      acct.TimeBalance = Plus(acct.TimeBalance, amount);
    };
    if (!TakeAmount(check, take)) continue;
    float taken = -static_cast<float>(amount);
    AdjustTime(taken);
    ConfirmAmount("@X0FYou deposited @X0E" + gDoor.InputText + " @X0Fminutes, leaving@X0E" +
                  NumberText(left - a) + "@X0F minutes left on hand.");
    return;
  }
}

void DepositKilobytes() {
  const BankSettings& s = gBank.Settings;
  for (;;) {
    NewLines(1);
    DoorPrint("@X0FYou have@X0B" + NumberText(gBank.KiloLeft) +
                  " @X0Fkilobytes onhand, with@X0B" +
                  NumberText(std::min<double>(s.MaxKiloInBank - gBank.Acct.KiloBalance, HostKilobytesHeld())) +
                  " @X0Fkilobytes available to deposit.",
              0, 1, 15);
    double a = 0;
    if (!AskAmount("How many kilobytes to deposit? ", "Oh well...", a)) return;

    const OnHand hand = CallersOnHand();
    auto check = [&](const Account& acct) {
      return RefusalText(DepositKilobytesAmount(acct, s, a, hand), "kilobytes");
    };
    const auto amount = static_cast<int16_t>(a);
    auto take = [&](Account& acct) {
      acct.KiloBalance = Plus(acct.KiloBalance, amount);
      acct.KiloWithdrawnToday = Plus(acct.KiloWithdrawnToday, static_cast<int16_t>(-amount));
    };
    if (!TakeAmount(check, take)) continue;
    gBank.KiloLeft = Plus(gBank.KiloLeft, static_cast<int16_t>(-amount));
    HostKilobytesMoved(-amount);
    ConfirmAmount("@X0FYou deposited @X0E" + gDoor.InputText + " @X0Fkilobytes, leaving@X0E" +
                  NumberText(gBank.KiloLeft) + "@X0F kilobytes left on hand.");
    return;
  }
}

}  // namespace

// Any flag other than 1 means kilobytes. Loans are not looked at here, so a caller of this
// function must first make the checks the main menu makes in MayDepositTime and MayDepositKilo.
void Deposit(int flag) {
  ClearScreen();
  if (flag == 1) {
    DepositMinutes();
  } else {
    DepositKilobytes();
  }
}

}  // namespace kv
