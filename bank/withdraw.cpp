// Withdrawals: minutes from the account are added to this call, kilobytes
// to what the caller may still download. The amount is asked for until it
// passes every check or the caller cancels; a refusal says why and asks
// again. Minutes are capped per request by the whole daily maximum and per
// day by what is left of it; kilobytes only by what is left of the day's.
#include "bank/withdraw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bank/account_file.h"
#include "bank/amount_dialogue.h"
#include "bank/bank_state.h"
#include "doorkit/call_time.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "doorkit/host_account.h"
#include "platform/number_text.h"

namespace kv {

namespace {

constexpr double kMostMinutesInCall = 1439;

void NothingToWithdraw(const std::string& text) {
  DoorPrint(text, 0, 1, 15);
  DoorPrintPlain("@WAIT@", 1);
}

int16_t Plus(int16_t field, int16_t amount) { return static_cast<int16_t>(field + amount); }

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
                  NumberText(maxDaily - gBank.WithdrawnToday) + " @X0Fminutes",
              0, 1, 15);
    DoorPrint("available to withdraw.", 0, 1, 15);
    double a = 0;
    if (!AskAmount("How much time to withdraw? ", "Nevermind then!", a)) return;

    const double left = gDoor.TimeLeft;
    auto check = [&](const Account& acct) -> std::vector<std::string> {
      const double today = maxDaily - acct.TimeWithdrawnToday;
      // What is left of the day, kept inside the range of both daily counters.
      const double dailyRoom = std::min({today, kFieldMax - acct.TimeWithdrawnToday,
                                         acct.TimeDepositedToday - kFieldMin});
      if (a > maxDaily) {
        return {"You may only withdraw a maximum of" + NumberText(today) + " minutes!"};
      }
      if (a > dailyRoom) {
        return {"@X0CYou have already withdrawn @X0E" + NumberText(acct.TimeWithdrawnToday) +
                    " @X0Cminutes today,",
                "and you may only withdraw a total of" + NumberText(dailyRoom) + " minutes today!"};
      }
      if (a > acct.TimeBalance) {
        return {"You only have " + NumberText(acct.TimeBalance) + " minutes in your account!"};
      }
      // A call's time is kept as a minute of the day: it cannot hold more
      // than a day's minutes, and a host that takes the bank's moves back
      // no more than it can store, so more is not paid out.
      const double most = std::min(kMostMinutesInCall - left, HostMinutesRoom());
      if (a > most) {
        return {"You may only withdraw a maximum of" + NumberText(std::max(0.0, most)) + " minutes!"};
      }
      return {};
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

    auto check = [&](const Account& acct) -> std::vector<std::string> {
      // What is left of the day, kept inside the range of the day's counter
      // and of the kilobytes on hand that the amount is added to.
      const double room = std::min({maxDaily - acct.KiloWithdrawnToday,
                                    kFieldMax - acct.KiloWithdrawnToday, kFieldMax - gBank.KiloLeft});
      if (a > room) {
        return {"You may only withdraw a maximum of" + NumberText(room) + " kilobytes!"};
      }
      if (a > acct.KiloBalance) {
        return {"You only have " + NumberText(acct.KiloBalance) + " kilobytes in your account!"};
      }
      return {};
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
