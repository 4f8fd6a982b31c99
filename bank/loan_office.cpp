// The loan office. Which of its three screens a caller gets follows the
// record as shown; every payment and every loan is then checked again on
// the record as it stands on disk, under its lock, and written in the same
// step, so another node of the same caller cannot borrow a second time or
// pay off the same debt twice.
#include "bank/loan_office.h"

#include <algorithm>
#include <functional>
#include <string>

#include "bank/account_file.h"
#include "bank/ask_account.h"
#include "bank/bank_state.h"
#include "bank/limits.h"
#include "bank/statement.h"
#include "doorkit/call_guard.h"
#include "doorkit/call_time.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/host_account.h"
#include "doorkit/host_readback.h"
#include "platform/number_text.h"

namespace kv {

namespace {

int16_t Clamped(double value) { return static_cast<int16_t>(std::clamp(value, kFieldMin, kFieldMax)); }

void Heading() {
  ClearScreen();
  LoanOfficeTitle();
  NewLines(1);
  DoorPrint(Rule(64), 0, 1, 12);
}

// Asks until a payment from 0 to the debt on disk is made; returns the
// amount the debt fell by. pay takes the payment from what is on hand and
// returns how much it could take.
int16_t PayBack(int16_t Account::*debt, const std::function<double(double)>& pay) {
  for (;;) {
    NewLines(2);
    DoorInput("How much of your debt will you pay off? ", 0, 3, 7, "0123456789");
    if (gDoor.InputText.empty()) continue;
    const double p = TextValue(gDoor.InputText);
    int16_t paid = 0;
    const bool done = UpdateAccount(gBank.AcctNum, [&](Account& fresh) {
      if (p > fresh.*debt) return false;
      paid = Clamped(pay(p));
      fresh.*debt = static_cast<int16_t>(fresh.*debt - paid);
      return true;
    });
    if (done) return paid;
    DoorPrint("Your going to @X0DGIVE @X0Fus extra time?!?!  How Nice!", 0, 1, 15);
  }
}

// What the caller typed, or the amount actually paid when less could be
// taken.
std::string PaidText(int16_t paid) {
  return paid == TextValue(gDoor.InputText) ? gDoor.InputText : TrimmedNumber(paid);
}

void PayTimeLoan() {
  const Account& a = gBank.Acct;
  DoorPrint("@X0EYou owe us@X0F" + NumberText(a.TimeLoan) + "@X0E minutes.", 0, 1, 14);
  DoorPrint("@X0EYou have@X0F" + NumberText(a.TimeBalance) + "@X0E minutes in your account,", 0, 1,
            14);
  DoorPrint("@X0Eand@X0F" + NumberText(gDoor.TimeLeft) + "@X0E minutes onhand.", 0, 1, 14);
  DoorPrint(Rule(64), 0, 1, 12);
  // The debt falls by the minutes actually taken. As at the sign-in's
  // collection, 5 minutes stay on hand: a payment of more would end the
  // call before the caller is told what was paid.
  const int16_t paid = PayBack(&Account::TimeLoan, [](double p) {
    const double payable = std::max(0.0, RoundHalfEven(MinutesLeft() - kMinutesKept));
    float taken = -static_cast<float>(std::min(p, payable));
    AdjustTime(taken);
    return -static_cast<double>(taken);
  });
  CheckCall();  // the minutes paid may bring a time warning: it comes first
  if (gBank.Acct.TimeLoan > 0) {
    DoorPrint("You payed @X0A" + PaidText(paid) + "@X0Fminutes of your debt, leaving @X0A" +
                  NumberText(gBank.Acct.TimeLoan) + "@X0Fmin. left to be paid.",
              0, 1, 15);
  } else {
    DoorPrint("Your loan has been fully paid off!  Thanks!", 0, 1, 13);
  }
}

void PayKiloLoan() {
  const Account& a = gBank.Acct;
  DoorPrint("@X0EYou owe us @X0F" + NumberText(a.KiloLoan) + "@X0E kilobytes.", 0, 1, 14);
  DoorPrint("@X0EYou have @X0F" + NumberText(a.KiloBalance) + "@X0E kilobytes in your account,",
            0, 1, 14);
  DoorPrint("@X0Eand @X0F" + NumberText(gBank.KiloLeft) + "@X0E kilobytes onhand.", 0, 1, 14);
  DoorPrint(Rule(64), 0, 1, 12);
  // Kilobytes on hand may go below 0: the caller pays with what he may
  // download later today.
  const int16_t paid = PayBack(&Account::KiloLoan, [](double p) {
    const double taken = std::min(p, HostKilobytesHeld());
    gBank.KiloLeft = Clamped(gBank.KiloLeft - taken);
    HostKilobytesMoved(-taken);
    return taken;
  });
  if (gBank.Acct.KiloLoan > 0) {
    DoorPrint("You payed @X0A" + PaidText(paid) + "@X0Fkilobytes of your debt, leaving @X0A" +
                  NumberText(gBank.Acct.KiloLoan) + "@X0Fkilo. left to be paid.",
              0, 1, 15);
  } else {
    DoorPrint("Your loan has been fully paid off!  Thanks!", 0, 1, 13);
  }
}

// Asks for a loan of minutes (kind 1) or kilobytes (kind 0) until one is
// made or refused for a balance held; the loan is written at once.
void Borrow(int kind) {
  if (HostRefusesMove()) return;
  const BankSettings& s = gBank.Settings;
  const bool minutes = kind == 1;
  const auto closed = minutes ? BorrowMinutesClosed : BorrowKilobytesClosed;
  for (;;) {
    // On the record as shown, which after a refusal under the lock is the
    // fresh one: a loan taken meanwhile on another node, or money banked
    // there.
    const Closed why = closed(gBank.Acct, s);
    if (why == Closed::kLoan) {
      DoorPrint("You already have a loan with us!  Pay that one off first.", 0, 1, 15);
      return;
    }
    if (why == Closed::kBalanceHeld) {
      DoorPrint(minutes ? "Why do you need a loan?  You still have time in your account!"
                        : "Why do you need a loan?  You still have kilobytes in your account!",
                0, 1, 15);
      return;
    }
    if (!minutes && !HostTakesKilobytesGiven()) {
      DoorPrint(kNoKilobytesGiven, 0, 1, 15);
      return;
    }
    if (minutes && !HostMinutesRefusal().empty()) {
      DoorPrint(HostMinutesRefusal(), 0, 1, 15);
      return;
    }
    const int16_t l = AskNumber(minutes ? "How much time would you like to borrow? "
                                        : "How many kilobytes would you like to borrow? ",
                                minutes ? 3 : 4, 14);
    const auto amountRule = minutes ? BorrowMinutesAmount : BorrowKilobytesAmount;
    const AmountRefusal over = amountRule(gBank.Acct, s, l, CallersOnHand());
    if (over.over != Over::kNone) {
      DoorPrint("HEY!  Can't you READ?!  We will ONLY loan you a MAXimum of" +
                    NumberText(over.figure) + (minutes ? " minutes today!" : " kilobytes today!"),
                0, 1, 10);
      continue;
    }
    const bool lent = UpdateAccount(gBank.AcctNum, [&](Account& fresh) {
      if (closed(fresh, s) != Closed::kOpen) return false;
      (minutes ? fresh.TimeLoan : fresh.KiloLoan) = l;
      return true;
    });
    if (!lent) continue;  // the check above now tells why
    if (minutes) {
      float given = l;
      AdjustTime(given);
      // TimeLeft still holds the minutes before the loan; a time warning
      // the loan brings comes first.
      const std::string told = "You now have@X0A" + NumberText(l + gDoor.TimeLeft) + "@X0F minutes on hand.";
      CheckCall();
      DoorPrint(told, 0, 1, 15);
    } else {
      gBank.KiloLeft = static_cast<int16_t>(gBank.KiloLeft + l);
      HostKilobytesMoved(l);
      DoorPrint("You now have@X0A" + NumberText(gBank.KiloLeft) + "@X0F kilobytes on hand.", 0, 1,
                15);
    }
    return;
  }
}

// The offer of a loan; false when the caller answered with Enter alone.
bool OfferLoan() {
  const BankSettings& s = gBank.Settings;
  DoorPrint("Our bank will loan you a maximum of@X0E" + NumberText(s.MaxTimeLoan) +
                " @X0Fminutes today,",
            0, 1, 15);
  DoorPrint("and a maximum of@X0E" + NumberText(s.MaxKiloLoan) + "@X0F kilobytes today.", 0, 1, 15);
  DoorPrint("Lucky you!  @X0FThere is a@X0E" + NumberText(s.LoanInterest) +
                "@X0F% Interest Rate Today!",
            0, 1, 13);
  DoorPrint(Rule(64), 0, 1, 12);
  NewLines(2);
  DoorInput("Request a loan of Time or Kilobytes, (T/K)? ", 0, 1, 7, "TKtk");
  if (gDoor.InputText.empty()) return false;
  Borrow(UpperCase(gDoor.InputText) == "T" ? 1 : 0);
  return true;
}

}  // namespace

void LoanOfficeTitle() {
  DoorPrint("K e l v a n e ", 0, 0, 15);
  DoorPrint("-+- ", 0, 0, 14);
  DoorPrint("Loan Office", 0, 1, 11);
}

void LoanOffice() {
  Heading();
  if (gBank.Acct.TimeLoan > 0) {
    PayTimeLoan();
  } else if (gBank.Acct.KiloLoan > 0) {
    PayKiloLoan();
  } else if (!OfferLoan()) {
    return;
  }
  NewLines(2);
  DoorPrintPlain("@WAIT@", 1);
  SaveAccount();
}

}  // namespace kv
