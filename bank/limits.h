// The bank's limits on deposits, withdrawals, gifts and loans, each written
// once: for an account and the settings, which refusal stands against an
// action, or none. Two kinds of question are asked of them:
//
//   closed   may the action be begun at all? The menu dims the part of a
//            closed action and refuses its command with the reason (the
//            loan office asks before its question and again under the
//            lock). The maximums close an action only when the account's
//            figure equals them: an account above one (the sysop lowered
//            it) or under a fractional one may still begin, and then every
//            amount is refused with the figure that stops it.
//   amount   may this amount be taken? Asked on the record as it stands on
//            disk, under its lock. Besides the settings, every 16-bit
//            counter the amount moves must keep its range, and minutes
//            stay inside what the call can apply (AdjustTime applies an
//            amount that passes here whole) and what a host that takes the
//            moves back can take or store.
//
// The reasons only: the screens word them.
#pragma once

#include "bank/bank_state.h"

namespace kv {

// Record fields (and the kilobytes on hand) are signed 16-bit: no amount
// may carry one past these ends.
constexpr double kFieldMax = 32767;
constexpr double kFieldMin = -32768;
// A call's time is kept as a minute of the day: it holds at most a day's
// minutes less one.
constexpr double kMostMinutesInCall = 1439;
// The minutes a deposit or a loan payment leaves on hand.
constexpr double kMinutesKept = 5;

enum class Closed {
  kOpen,
  kDailyMaximum,  // the day's counter equals its maximum
  kLoan,          // a loan of the same kind is owed (a new loan: of either)
  kAccountFull,   // the balance equals the account's maximum
  kBalanceHeld,   // loans: the account still holds some of the kind
};

// In the order the menu tells them.
Closed DepositMinutesClosed(const Account& a, const BankSettings& s);
Closed DepositKilobytesClosed(const Account& a, const BankSettings& s);
Closed WithdrawMinutesClosed(const Account& a, const BankSettings& s);
Closed WithdrawKilobytesClosed(const Account& a, const BankSettings& s);
// A loan is made only to an account that owes none (of either kind) and
// holds nothing of the kind asked for: the loan office checks this before
// it asks, and again under the lock.
Closed BorrowMinutesClosed(const Account& a, const BankSettings& s);
Closed BorrowKilobytesClosed(const Account& a, const BankSettings& s);

// What the caller holds in this call, which an amount also moves.
struct OnHand {
  double minutes = 0;            // TimeLeft
  double kilobytes = 0;          // KiloLeft%
  double hostMinutesHeld = 0;    // HostMinutesHeld()
  double hostMinutesRoom = 0;    // HostMinutesRoom()
  double hostKilobytesHeld = 0;  // HostKilobytesHeld()
};
// The figures as they stand now in the call.
OnHand CallersOnHand();

enum class Over {
  kNone,
  kAccountTotal,  // the balance would pass what the account may hold (a
                  // gift: the receiver's)
  kDailyRoom,     // more than is left of the day's maximum
  kOnHand,        // more than the caller has on hand
  kReserve,       // would leave fewer than 5 minutes on hand
  kHostHeld,      // more than the host can take back
  kRequestMax,    // more than may be had at once (minutes withdrawn: the
                  // whole day's maximum; a gift: the transfer maximum; a
                  // loan: its maximum, or what the call, the host or the
                  // 16-bit figure on hand can take)
  kCallRoom,      // minutes: more than the call (or the host) can hold
  kBalance,       // more than the account holds
};

// The refusal of an amount and the figure its text shows (the cap, or what
// is left); kNone when the amount may be taken.
struct AmountRefusal {
  Over over = Over::kNone;
  double figure = 0;
  bool operator==(const AmountRefusal&) const = default;
};

// In the order the screens check them; the first that stands is returned.
AmountRefusal DepositMinutesAmount(const Account& a, const BankSettings& s, double amount,
                                   const OnHand& hand);
AmountRefusal DepositKilobytesAmount(const Account& a, const BankSettings& s, double amount,
                                     const OnHand& hand);
AmountRefusal WithdrawMinutesAmount(const Account& a, const BankSettings& s, double amount,
                                    const OnHand& hand);
AmountRefusal WithdrawKilobytesAmount(const Account& a, const BankSettings& s, double amount,
                                      const OnHand& hand);
// A gift from giver to receiver, both as they stand on disk; toSelf when
// they are one record (a gift of minutes to oneself then fits any balance).
// The receiver's room is shown rounded, and never below 0.
AmountRefusal GiveMinutesAmount(const Account& giver, const Account& receiver, const BankSettings& s,
                                double amount, bool toSelf);
AmountRefusal GiveKilobytesAmount(const Account& giver, const Account& receiver, const BankSettings& s,
                                  double amount, bool toSelf);
AmountRefusal BorrowMinutesAmount(const Account& a, const BankSettings& s, double amount, const OnHand& hand);
AmountRefusal BorrowKilobytesAmount(const Account& a, const BankSettings& s, double amount,
                                    const OnHand& hand);

}  // namespace kv
