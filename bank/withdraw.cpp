// Withdrawals: minutes from the account are added to this call, kilobytes
// to what the caller may still download. The amount is asked for until it
// passes every check or the caller cancels; a refusal says why and asks
// again. Minutes are capped per request by the whole daily maximum and per
// day by what is left of it; kilobytes only by what is left of the day's.
#include "bank/withdraw.h"

#include <algorithm>
#include <string>

#include "bank/account_file.h"
#include "bank/amount_dialogue.h"
#include "bank/bank_state.h"
#include "doorkit/call_time.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "doorkit/number_text.h"

namespace kv {

namespace {

constexpr double kMostMinutesInCall = 1439;

void NothingToWithdraw(const std::string& text) {
  DoorPrint(text, 0, 1, 15);
  DoorPrintPlain("@WAIT@", 1);
}

void WithdrawMinutes() {
  Account& acct = gBank.Acct;
  const double maxDaily = gBank.Settings.MaxTimeWithdrawDaily;
  while (acct.TimeBalance > 0) {
    NewLines(1);
    const double today = maxDaily - gBank.WithdrawnToday;
    DoorPrint("@X0FYou have@X0B" + NumberText(acct.TimeBalance) +
                  " @X0Fminutes in your account, with@X0B" + NumberText(today) + " @X0Fminutes",
              0, 1, 15);
    DoorPrint("available to withdraw.", 0, 1, 15);
    double a = 0;
    if (!AskAmount("How much time to withdraw? ", "Nevermind then!", a)) return;

    // What is left of the day, kept inside the range of both daily counters.
    const double dailyRoom = std::min({today, kFieldMax - gBank.WithdrawnToday,
                                       gBank.DepositedToday - kFieldMin});
    if (a > maxDaily) {
      RefuseAmount("You may only withdraw a maximum of" + NumberText(today) + " minutes!");
    } else if (a > dailyRoom) {
      RefuseAmount("@X0CYou have already withdrawn @X0E" + NumberText(gBank.WithdrawnToday) +
             " @X0Cminutes today,");
      RefuseAmount("and you may only withdraw a total of" + NumberText(dailyRoom) + " minutes today!");
    } else if (a > acct.TimeBalance) {
      RefuseAmount("You only have " + NumberText(acct.TimeBalance) + " minutes in your account!");
    } else if (gDoor.TimeLeft + a > kMostMinutesInCall) {
      // A call's time is kept as a minute of the day: it cannot hold more
      // than a day's minutes, so more is not paid out.
      RefuseAmount("You may only withdraw a maximum of" +
             NumberText(std::max(0.0, kMostMinutesInCall - gDoor.TimeLeft)) + " minutes!");
    } else {
      const double left = gDoor.TimeLeft;
      const auto amount = static_cast<int16_t>(a);
      gBank.WithdrawnToday = static_cast<int16_t>(gBank.WithdrawnToday + amount);
      gBank.DepositedToday = static_cast<int16_t>(gBank.DepositedToday - amount);
      float given = amount;
      AdjustTime(given);
      acct.TimeBalance = static_cast<int16_t>(acct.TimeBalance - amount);
      SaveAccount();
      ConfirmAmount("@X0FYou withdrew @X0E" + gDoor.InputText + " @X0Fminutes, leaving@X0E" +
              NumberText(left + a) + "@X0F minutes left on hand.");
      return;
    }
  }
  NothingToWithdraw("You don't have any time in your account!!");
}

void WithdrawKilobytes() {
  Account& acct = gBank.Acct;
  const double maxDaily = gBank.Settings.MaxKiloWithdrawDaily;
  while (acct.KiloBalance > 0) {
    NewLines(1);
    const double today = maxDaily - acct.KiloWithdrawnToday;
    DoorPrint("@X0FYou have@X0B" + NumberText(acct.KiloBalance) +
                  " @X0Fkilobytes in your account, with@X0B" + NumberText(today) +
                  " @X0Fkilobytes",
              0, 1, 15);
    DoorPrint("available to withdraw.", 0, 1, 15);
    double a = 0;
    if (!AskAmount("How many kilobytes to withdraw? ", "Nevermind...", a)) return;

    // What is left of the day, kept inside the range of the day's counter
    // and of the kilobytes on hand that the amount is added to.
    const double room = std::min({today, kFieldMax - acct.KiloWithdrawnToday,
                                  kFieldMax - gBank.KiloLeft});
    if (a > room) {
      RefuseAmount("You may only withdraw a maximum of" + NumberText(room) + " kilobytes!");
    } else if (a > acct.KiloBalance) {
      RefuseAmount("You only have " + NumberText(acct.KiloBalance) + " kilobytes in your account!");
    } else {
      const auto amount = static_cast<int16_t>(a);
      acct.KiloWithdrawnToday = static_cast<int16_t>(acct.KiloWithdrawnToday + amount);
      acct.KiloBalance = static_cast<int16_t>(acct.KiloBalance - amount);
      gBank.KiloLeft = static_cast<int16_t>(gBank.KiloLeft + amount);
      SaveAccount();
      ConfirmAmount("@X0FYou withdrew @X0E" + gDoor.InputText + " @X0Fkilobytes, leaving@X0E" +
              NumberText(acct.KiloBalance) + " @X0Fkilobytes in your account.");
      return;
    }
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
