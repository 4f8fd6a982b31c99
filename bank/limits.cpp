// The bank's limits on deposits, withdrawals, gifts and loans.
#include "bank/limits.h"

#include <algorithm>

#include "doorkit/door_state.h"
#include "doorkit/host_account.h"
#include "platform/number_text.h"

namespace kv {

Closed DepositMinutesClosed(const Account& a, const BankSettings& s) {
  if (a.TimeDepositedToday == s.MaxDepositDaily) return Closed::kDailyMaximum;
  if (a.TimeLoan > 0) return Closed::kLoan;
  if (a.TimeBalance == s.MaxTimeInBank) return Closed::kAccountFull;
  return Closed::kOpen;
}

Closed DepositKilobytesClosed(const Account& a, const BankSettings& s) {
  if (a.KiloBalance == s.MaxKiloInBank) return Closed::kAccountFull;
  if (a.KiloLoan > 0) return Closed::kLoan;
  return Closed::kOpen;
}

Closed WithdrawMinutesClosed(const Account& a, const BankSettings& s) {
  if (a.TimeWithdrawnToday == s.MaxTimeWithdrawDaily) return Closed::kDailyMaximum;
  if (a.TimeLoan > 0) return Closed::kLoan;
  return Closed::kOpen;
}

Closed WithdrawKilobytesClosed(const Account& a, const BankSettings& s) {
  if (a.KiloWithdrawnToday == s.MaxKiloWithdrawDaily) return Closed::kDailyMaximum;
  if (a.KiloLoan > 0) return Closed::kLoan;
  return Closed::kOpen;
}

namespace {

Closed BorrowClosed(const Account& a, int16_t balance) {
  if (a.TimeLoan > 0 || a.KiloLoan > 0) return Closed::kLoan;
  if (balance > 0) return Closed::kBalanceHeld;
  return Closed::kOpen;
}

}  // namespace

Closed BorrowMinutesClosed(const Account& a, const BankSettings&) { return BorrowClosed(a, a.TimeBalance); }

Closed BorrowKilobytesClosed(const Account& a, const BankSettings&) { return BorrowClosed(a, a.KiloBalance); }

OnHand CallersOnHand() {
  return {gDoor.TimeLeft, static_cast<double>(gBank.KiloLeft), HostMinutesHeld(), HostMinutesRoom(),
          HostKilobytesHeld()};
}

AmountRefusal DepositMinutesAmount(const Account& a, const BankSettings& s, double amount,
                                   const OnHand& hand) {
  const double accountCap = std::min<double>(s.MaxTimeInBank, kFieldMax);
  // Besides the daily maximum, the two daily counters must stay 16-bit.
  const double dailyRoom = std::min({double{s.MaxDepositDaily} - a.TimeDepositedToday,
                                     kFieldMax - a.TimeDepositedToday, a.TimeWithdrawnToday - kFieldMin});
  if (amount + a.TimeBalance > accountCap) return {Over::kAccountTotal, accountCap};
  if (amount > dailyRoom) return {Over::kDailyRoom, dailyRoom};
  if (amount > hand.minutes) return {Over::kOnHand, hand.minutes};
  if (amount > hand.minutes - kMinutesKept) return {Over::kReserve, kMinutesKept};
  if (amount > hand.hostMinutesHeld) return {Over::kHostHeld, hand.hostMinutesHeld};
  return {};
}

AmountRefusal DepositKilobytesAmount(const Account& a, const BankSettings& s, double amount,
                                     const OnHand& hand) {
  // The total the account may reach; a deposit also lowers the day's
  // withdrawn counter, which must stay 16-bit as well.
  const double accountCap = std::min({static_cast<double>(s.MaxKiloInBank), kFieldMax,
                                      a.KiloBalance + (a.KiloWithdrawnToday - kFieldMin)});
  if (amount + a.KiloBalance > accountCap) return {Over::kAccountTotal, accountCap};
  if (amount > hand.kilobytes) return {Over::kOnHand, hand.kilobytes};
  if (amount > hand.hostKilobytesHeld) return {Over::kHostHeld, hand.hostKilobytesHeld};
  return {};
}

AmountRefusal WithdrawMinutesAmount(const Account& a, const BankSettings& s, double amount,
                                    const OnHand& hand) {
  // A single request is held to the whole daily maximum (its text shows
  // what is left of it); the day's total to what is left, kept inside the
  // range of both daily counters.
  const double maxDaily = s.MaxTimeWithdrawDaily;
  const double today = maxDaily - a.TimeWithdrawnToday;
  const double dailyRoom =
      std::min({today, kFieldMax - a.TimeWithdrawnToday, a.TimeDepositedToday - kFieldMin});
  if (amount > maxDaily) return {Over::kRequestMax, today};
  if (amount > dailyRoom) return {Over::kDailyRoom, dailyRoom};
  if (amount > a.TimeBalance) return {Over::kBalance, static_cast<double>(a.TimeBalance)};
  // A call cannot hold more than a day's minutes, and a host that takes the
  // bank's moves back no more than it can store, so more is not paid out.
  const double most = std::min(kMostMinutesInCall - hand.minutes, hand.hostMinutesRoom);
  if (amount > most) return {Over::kCallRoom, std::max(0.0, most)};
  return {};
}

AmountRefusal WithdrawKilobytesAmount(const Account& a, const BankSettings& s, double amount,
                                      const OnHand& hand) {
  // What is left of the day, kept inside the range of the day's counter
  // and of the kilobytes on hand that the amount is added to.
  const double maxDaily = s.MaxKiloWithdrawDaily;
  const double room = std::min(
      {maxDaily - a.KiloWithdrawnToday, kFieldMax - a.KiloWithdrawnToday, kFieldMax - hand.kilobytes});
  if (amount > room) return {Over::kDailyRoom, room};
  if (amount > a.KiloBalance) return {Over::kBalance, static_cast<double>(a.KiloBalance)};
  return {};
}

namespace {

// What a receiver can still take: room is what fits below the cap.
AmountRefusal ReceiverFull(double room) { return {Over::kAccountTotal, std::max(0.0, RoundHalfEven(room))}; }

}  // namespace

AmountRefusal GiveMinutesAmount(const Account& giver, const Account& receiver, const BankSettings& s,
                                double amount, bool toSelf) {
  if (amount > giver.TimeBalance) return {Over::kBalance, static_cast<double>(giver.TimeBalance)};
  if (amount > s.MaxTimeTransferDaily) return {Over::kRequestMax, s.MaxTimeTransferDaily};
  // Past 32767 the balance would wrap round to a debt.
  if (!toSelf && receiver.TimeBalance + amount > kFieldMax) return ReceiverFull(kFieldMax - receiver.TimeBalance);
  return {};
}

AmountRefusal GiveKilobytesAmount(const Account& giver, const Account& receiver, const BankSettings& s,
                                  double amount, bool) {
  const double cap = std::min<double>(s.MaxKiloInBank, kFieldMax);
  if (amount > giver.KiloBalance) return {Over::kBalance, static_cast<double>(giver.KiloBalance)};
  if (amount > s.MaxKiloTransferDaily) return {Over::kRequestMax, s.MaxKiloTransferDaily};
  if (receiver.KiloBalance + amount > cap) return ReceiverFull(cap - receiver.KiloBalance);
  return {};
}

AmountRefusal BorrowMinutesAmount(const Account&, const BankSettings& s, double amount, const OnHand& hand) {
  // The minutes on hand cannot pass what a call holds, nor what a host that
  // takes them back can store.
  const double most = std::min({double{s.MaxTimeLoan}, kMostMinutesInCall - hand.minutes, hand.hostMinutesRoom});
  if (amount > most) return {Over::kRequestMax, std::max(0.0, most)};
  return {};
}

AmountRefusal BorrowKilobytesAmount(const Account&, const BankSettings& s, double amount,
                                    const OnHand& hand) {
  // The kilobytes on hand stay a 16-bit figure.
  const double most = std::min<double>(s.MaxKiloLoan, kFieldMax - hand.kilobytes);
  if (amount > most) return {Over::kRequestMax, std::max(0.0, most)};
  return {};
}

}  // namespace kv
