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
#include "doorkit/call_time.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "doorkit/host_account.h"
#include "platform/number_text.h"

namespace kv {

namespace {

int16_t Plus(int16_t field, int16_t amount) { return static_cast<int16_t>(field + amount); }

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
                  NumberText(std::min<double>(s.MaxDepositDaily - gBank.DepositedToday, HostMinutesHeld())) +
                  " @X0Fminutes available to deposit.",
              0, 1, 15);
    double a = 0;
    if (!AskAmount("How much time to deposit? ", "Oh well...", a)) return;

    const double left = gDoor.TimeLeft;
    auto check = [&](const Account& acct) -> std::vector<std::string> {
      const double accountCap = std::min<double>(s.MaxTimeInBank, kFieldMax);
      // Besides the daily maximum, the two daily counters must stay 16-bit.
      const double dailyRoom =
          std::min({double{s.MaxDepositDaily} - acct.TimeDepositedToday, kFieldMax - acct.TimeDepositedToday,
                    acct.TimeWithdrawnToday - kFieldMin});
      if (a + acct.TimeBalance > accountCap) {
        return {"You can only have" + NumberText(accountCap) + " minutes in your account total!"};
      }
      if (a > dailyRoom) {
        return {"There is a maximum deposit of" + NumberText(dailyRoom) + " minutes today!"};
      }
      if (a > left) return {"You only have " + NumberText(left) + " minutes on hand!"};
      if (a > left - 5) return {"You must leave at least 5 minutes on hand!"};
      if (a > HostMinutesHeld()) {
        return {"You can only deposit" + NumberText(HostMinutesHeld()) + " minutes from this board!"};
      }
      return {};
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

    auto check = [&](const Account& acct) -> std::vector<std::string> {
      // The total the account may reach; a deposit also lowers the day's
      // withdrawn counter, which must stay 16-bit as well.
      const double accountCap =
          std::min({static_cast<double>(s.MaxKiloInBank), kFieldMax,
                    acct.KiloBalance + (acct.KiloWithdrawnToday - kFieldMin)});
      if (a + acct.KiloBalance > accountCap) {
        return {"You can only have" + NumberText(accountCap) + " kilobytes in your account total!"};
      }
      if (a > gBank.KiloLeft) {
        return {"You only have " + NumberText(gBank.KiloLeft) + " kilobytes on hand!"};
      }
      if (a > HostKilobytesHeld()) {
        return {"You can only deposit" + NumberText(HostKilobytesHeld()) + " kilobytes from this board!"};
      }
      return {};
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

void Deposit(int flag) {
  ClearScreen();
  if (flag == 1) {
    DepositMinutes();
  } else {
    DepositKilobytes();
  }
}

}  // namespace kv
