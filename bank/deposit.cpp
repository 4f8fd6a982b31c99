// Deposits: minutes left in this call, or kilobytes the caller may still
// download, go into the caller's account. The amount is asked for until it
// passes every check or the caller cancels; a refusal says why and asks
// again.
#include "bank/deposit.h"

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

void DepositMinutes() {
  Account& acct = gBank.Acct;
  const BankSettings& s = gBank.Settings;
  for (;;) {
    NewLines(1);
    const double today = s.MaxDepositDaily - gBank.DepositedToday;
    DoorPrint("@X0FYou have@X0B" + NumberText(gDoor.TimeLeft) + " @X0Fminutes onhand, with@X0B" +
                  NumberText(today) + " @X0Fminutes available to deposit.",
              0, 1, 15);
    double a = 0;
    if (!AskAmount("How much time to deposit? ", "Oh well...", a)) return;

    const double accountCap = std::min<double>(s.MaxTimeInBank, kFieldMax);
    // Besides the daily maximum, the two daily counters must stay 16-bit.
    const double dailyRoom = std::min({today, kFieldMax - gBank.DepositedToday,
                                       gBank.WithdrawnToday - kFieldMin});
    const double left = gDoor.TimeLeft;
    if (a + acct.TimeBalance > accountCap) {
      RefuseAmount("You can only have" + NumberText(accountCap) + " minutes in your account total!");
    } else if (a > dailyRoom) {
      RefuseAmount("There is a maximum deposit of" + NumberText(dailyRoom) + " minutes today!");
    } else if (a > left) {
      RefuseAmount("You only have " + NumberText(left) + " minutes on hand!");
    } else if (a > left - 5) {
      RefuseAmount("You must leave at least 5 minutes on hand!");
    } else {
      const auto amount = static_cast<int16_t>(a);
      gBank.DepositedToday = static_cast<int16_t>(gBank.DepositedToday + amount);
      gBank.WithdrawnToday = static_cast<int16_t>(gBank.WithdrawnToday - amount);
      float taken = -static_cast<float>(amount);
      AdjustTime(taken);
      acct.TimeBalance = static_cast<int16_t>(acct.TimeBalance + amount);
      SaveAccount();
      ConfirmAmount("@X0FYou deposited @X0E" + gDoor.InputText + " @X0Fminutes, leaving@X0E" +
              NumberText(left - a) + "@X0F minutes left on hand.");
      return;
    }
  }
}

void DepositKilobytes() {
  Account& acct = gBank.Acct;
  const BankSettings& s = gBank.Settings;
  for (;;) {
    NewLines(1);
    DoorPrint("@X0FYou have@X0B" + NumberText(gBank.KiloLeft) +
                  " @X0Fkilobytes onhand, with@X0B" +
                  NumberText(s.MaxKiloInBank - acct.KiloBalance) +
                  " @X0Fkilobytes available to deposit.",
              0, 1, 15);
    double a = 0;
    if (!AskAmount("How many kilobytes to deposit? ", "Oh well...", a)) return;

    // The total the account may reach; a deposit also lowers the day's
    // withdrawn counter, which must stay 16-bit as well.
    const double accountCap =
        std::min({static_cast<double>(s.MaxKiloInBank), kFieldMax,
                  acct.KiloBalance + (acct.KiloWithdrawnToday - kFieldMin)});
    if (a + acct.KiloBalance > accountCap) {
      RefuseAmount("You can only have" + NumberText(accountCap) + " kilobytes in your account total!");
    } else if (a > gBank.KiloLeft) {
      RefuseAmount("You only have " + NumberText(gBank.KiloLeft) + " kilobytes on hand!");
    } else {
      const auto amount = static_cast<int16_t>(a);
      gBank.KiloLeft = static_cast<int16_t>(gBank.KiloLeft - amount);
      acct.KiloBalance = static_cast<int16_t>(acct.KiloBalance + amount);
      acct.KiloWithdrawnToday = static_cast<int16_t>(acct.KiloWithdrawnToday - amount);
      SaveAccount();
      ConfirmAmount("@X0FYou deposited @X0E" + gDoor.InputText + " @X0Fkilobytes, leaving@X0E" +
              NumberText(gBank.KiloLeft) + "@X0F kilobytes left on hand.");
      return;
    }
  }
}

}  // namespace

void Deposit(int flag) {
  ClearScreen();
  if (flag == 1) {
    DepositMinutes();
  } else {
    DepositKilobytes();
  }
}

}  // namespace kv
