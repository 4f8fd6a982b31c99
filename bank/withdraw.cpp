// Withdrawals: minutes from the account are added to this call, kilobytes
// to what the caller may still download. The amount is asked for until it
// passes every check or the caller cancels; a refusal says why and asks
// again. Minutes are capped per request by the whole daily maximum and per
// day by what is left of it; kilobytes only by what is left of the day's.
#include "bank/withdraw.h"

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

void NothingToWithdraw(const std::string& text) {
  DoorPrint(text, 0, 1, 15);
  DoorPrintPlain("@WAIT@", 1);
}

int16_t Plus(int16_t field, int16_t amount) { return static_cast<int16_t>(field + amount); }

// The line that refuses a withdrawal of minutes or kilobytes (unit); none
// when it may be paid out. What is left of the day has its own wording for
// minutes.
std::vector<std::string> RefusalText(const AmountRefusal& r, const std::string& unit) {
  const std::string figure = NumberText(r.figure);
  switch (r.over) {
    case Over::kRequestMax:
    case Over::kDailyRoom:
    case Over::kCallRoom:
      return {"You may only withdraw a maximum of" + figure + " " + unit + "!"};
    case Over::kBalance:
      return {"You only have " + figure + " " + unit + " in your account!"};
    default:
      return {};
  }
}

void WithdrawMinutes() {
  if (const std::string why = HostMinutesRefusal(); !why.empty()) {
    NothingToWithdraw(why);
    return;
  }
  const double maxDaily = gBank.Settings.MaxTimeWithdrawDaily;
  while (gBank.Acct.TimeBalance > 0) {
    NewLines(1);
    DoorPrint("@X0FYou have@X0B" + NumberText(gBank.Acct.TimeBalance) +
                  " @X0Fminutes in your account, with@X0B" +
                  NumberText(maxDaily - gBank.Acct.TimeWithdrawnToday) + " @X0Fminutes",
              0, 1, 15);
    DoorPrint("available to withdraw.", 0, 1, 15);
    double a = 0;
    if (!AskAmount("How much time to withdraw? ", "Nevermind then!", a)) return;

    const double left = gDoor.TimeLeft;
    const OnHand hand = CallersOnHand();
    auto check = [&](const Account& acct) -> std::vector<std::string> {
      const AmountRefusal r = WithdrawMinutesAmount(acct, gBank.Settings, a, hand);
      if (r.over == Over::kDailyRoom) {
        return {"@X0CYou have already withdrawn @X0E" + NumberText(acct.TimeWithdrawnToday) +
                    " @X0Cminutes today,",
                "and you may only withdraw a total of" + NumberText(r.figure) + " minutes today!"};
      }
      return RefusalText(r, "minutes");
    };
    const auto amount = static_cast<int16_t>(a);
    auto take = [&](Account& acct) {
      acct.TimeWithdrawnToday = Plus(acct.TimeWithdrawnToday, amount);
      acct.TimeDepositedToday = Plus(acct.TimeDepositedToday, static_cast<int16_t>(-amount));
      acct.TimeBalance = Plus(acct.TimeBalance, static_cast<int16_t>(-amount));
    };
    if (!TakeAmount(check, take)) continue;
    float given = amount;
    AdjustTime(given);
    ConfirmAmount("@X0FYou withdrew @X0E" + gDoor.InputText + " @X0Fminutes, leaving@X0E" +
                  NumberText(left + a) + "@X0F minutes left on hand.");
    return;
  }
  NothingToWithdraw("You don't have any time in your account!!");
}

void WithdrawKilobytes() {
  if (!HostTakesKilobytesGiven()) {
    NothingToWithdraw(kNoKilobytesGiven);
    return;
  }
  const double maxDaily = gBank.Settings.MaxKiloWithdrawDaily;
  while (gBank.Acct.KiloBalance > 0) {
    NewLines(1);
    DoorPrint("@X0FYou have@X0B" + NumberText(gBank.Acct.KiloBalance) +
                  " @X0Fkilobytes in your account, with@X0B" +
                  NumberText(maxDaily - gBank.Acct.KiloWithdrawnToday) + " @X0Fkilobytes",
              0, 1, 15);
    DoorPrint("available to withdraw.", 0, 1, 15);
    double a = 0;
    if (!AskAmount("How many kilobytes to withdraw? ", "Nevermind...", a)) return;

    const OnHand hand = CallersOnHand();
    auto check = [&](const Account& acct) {
      return RefusalText(WithdrawKilobytesAmount(acct, gBank.Settings, a, hand), "kilobytes");
    };
    const auto amount = static_cast<int16_t>(a);
    auto take = [&](Account& acct) {
      acct.KiloWithdrawnToday = Plus(acct.KiloWithdrawnToday, amount);
      acct.KiloBalance = Plus(acct.KiloBalance, static_cast<int16_t>(-amount));
    };
    if (!TakeAmount(check, take)) continue;
    gBank.KiloLeft = Plus(gBank.KiloLeft, amount);
    HostKilobytesMoved(amount);
    ConfirmAmount("@X0FYou withdrew @X0E" + gDoor.InputText + " @X0Fkilobytes, leaving@X0E" +
                  NumberText(gBank.Acct.KiloBalance) + " @X0Fkilobytes in your account.");
    return;
  }
  NothingToWithdraw("You don't have any kilobytes in your account!!");
}

}  // namespace

void Withdraw(int flag) {
  ClearScreen();
  if (flag == 1) {
    WithdrawMinutes();
  } else {
    WithdrawKilobytes();
  }
}

}  // namespace kv
