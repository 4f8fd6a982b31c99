// The bank's limits on deposits, withdrawals, gifts and loans: each refusal at, just
// below and just above its limit, the order in which they stand, and the
// minutes an amount that passes moves being applied whole by the call time.
#include "bank/limits.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "platform/fake_platform.h"
#include "tests/bank/call_fixture.h"

namespace kv {

inline void PrintTo(const AmountRefusal& r, std::ostream* os) {
  *os << "{over " << static_cast<int>(r.over) << ", figure " << r.figure << "}";
}

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

Account AccountOf(const Preset& p) { return PresetAccount(kCaller, p); }

BankSettings SettingsOf(const Limits& l) {
  BankSettings s;
  s.MaxDepositDaily = static_cast<float>(l.maxDepositDaily);
  s.MaxTimeInBank = static_cast<float>(l.maxTimeInBank);
  s.MaxKiloInBank = static_cast<float>(l.maxKiloInBank);
  s.MaxTimeWithdrawDaily = static_cast<float>(l.maxTimeWithdrawDaily);
  s.MaxKiloWithdrawDaily = static_cast<float>(l.maxKiloWithdrawDaily);
  s.MaxTimeLoan = static_cast<float>(l.maxTimeLoan);
  s.MaxKiloLoan = static_cast<float>(l.maxKiloLoan);
  s.MaxTimeTransferDaily = static_cast<float>(l.maxTimeTransferDaily);
  s.MaxKiloTransferDaily = static_cast<float>(l.maxKiloTransferDaily);
  return s;
}

// What the caller holds, roomy unless a case says otherwise.
struct Hand {
  double minutes = 100, kilobytes = 800;
  double hostMinutesHeld = kNoLimit, hostMinutesRoom = kNoLimit, hostKilobytesHeld = kNoLimit;
  OnHand Of() const { return {minutes, kilobytes, hostMinutesHeld, hostMinutesRoom, hostKilobytesHeld}; }
};

using AmountRule = AmountRefusal (*)(const Account&, const BankSettings&, double, const OnHand&);

// One refusal: `most` is the largest amount the account may take; one
// more is refused as `above`.
struct AmountCase {
  const char* name;
  AmountRule rule;
  Preset account;
  double most;
  AmountRefusal above;
  Limits limits = {};
  Hand hand = {};
};

void PrintTo(const AmountCase& c, std::ostream* os) { *os << c.name; }

// Limits as in Limits{}: 60 deposited a day, 300 minutes and 1000
// kilobytes held, 60 minutes and 500 kilobytes withdrawn a day, loans of
// 30 minutes and 200 kilobytes.
const AmountCase kAmountCases[] = {
    {"DepositMinutesAccountTotal", DepositMinutesAmount, {.timeBalance = 250}, 50, {Over::kAccountTotal, 300}},
    {"DepositMinutesBalanceField", DepositMinutesAmount, {.timeBalance = 32700}, 67, {Over::kAccountTotal, 32767},
     {.maxDepositDaily = 999, .maxTimeInBank = 40000}},
    {"DepositMinutesDailyRoom", DepositMinutesAmount, {.depositedToday = 20}, 40, {Over::kDailyRoom, 40}},
    {"DepositMinutesDepositedField", DepositMinutesAmount, {.depositedToday = 32700}, 67, {Over::kDailyRoom, 67},
     {.maxDepositDaily = 40000, .maxTimeInBank = 40000}},
    {"DepositMinutesWithdrawnField", DepositMinutesAmount, {.withdrawnToday = -32700}, 68, {Over::kDailyRoom, 68},
     {.maxDepositDaily = 999, .maxTimeInBank = 40000}},
    {"DepositMinutesReserve", DepositMinutesAmount, {}, 25, {Over::kReserve, 5}, {}, {.minutes = 30}},
    {"DepositMinutesHostHeld", DepositMinutesAmount, {}, 10, {Over::kHostHeld, 10}, {},
     {.hostMinutesHeld = 10}},
    {"DepositKilobytesAccountTotal", DepositKilobytesAmount, {.kiloBalance = 990}, 10, {Over::kAccountTotal, 1000}},
    {"DepositKilobytesBalanceField", DepositKilobytesAmount, {.kiloBalance = 32700}, 67,
     {Over::kAccountTotal, 32767}, {.maxKiloInBank = 40000}, {.kilobytes = 999}},
    {"DepositKilobytesWithdrawnField", DepositKilobytesAmount, {.kiloWithdrawnToday = -32700}, 68,
     {Over::kAccountTotal, 68}},
    {"DepositKilobytesOnHand", DepositKilobytesAmount, {}, 50, {Over::kOnHand, 50}, {}, {.kilobytes = 50}},
    {"DepositKilobytesHostHeld", DepositKilobytesAmount, {}, 20, {Over::kHostHeld, 20}, {},
     {.hostKilobytesHeld = 20}},
    {"WithdrawMinutesRequestMax", WithdrawMinutesAmount, {.timeBalance = 100}, 60, {Over::kRequestMax, 60}},
    {"WithdrawMinutesDailyRoom", WithdrawMinutesAmount, {.timeBalance = 100, .withdrawnToday = 20}, 40,
     {Over::kDailyRoom, 40}},
    {"WithdrawMinutesWithdrawnField", WithdrawMinutesAmount, {.timeBalance = 999, .withdrawnToday = 32700}, 67,
     {Over::kDailyRoom, 67}, {.maxTimeWithdrawDaily = 40000}},
    {"WithdrawMinutesDepositedField", WithdrawMinutesAmount, {.timeBalance = 999, .depositedToday = -32700}, 68,
     {Over::kDailyRoom, 68}, {.maxTimeWithdrawDaily = 999}},
    {"WithdrawMinutesBalance", WithdrawMinutesAmount, {.timeBalance = 30}, 30, {Over::kBalance, 30}},
    {"WithdrawMinutesCallRoom", WithdrawMinutesAmount, {.timeBalance = 100}, 39, {Over::kCallRoom, 39}, {},
     {.minutes = 1400}},
    {"WithdrawMinutesHostRoom", WithdrawMinutesAmount, {.timeBalance = 100}, 5, {Over::kCallRoom, 5}, {},
     {.hostMinutesRoom = 5}},
    {"WithdrawKilobytesDailyRoom", WithdrawKilobytesAmount, {.kiloBalance = 999, .kiloWithdrawnToday = 100}, 400,
     {Over::kDailyRoom, 400}},
    {"WithdrawKilobytesOnHandField", WithdrawKilobytesAmount, {.kiloBalance = 999}, 67, {Over::kDailyRoom, 67},
     {}, {.kilobytes = 32700}},
    {"WithdrawKilobytesBalance", WithdrawKilobytesAmount, {.kiloBalance = 30}, 30, {Over::kBalance, 30}},
    {"BorrowMinutesLoanMax", BorrowMinutesAmount, {}, 30, {Over::kRequestMax, 30}},
    {"BorrowMinutesCallRoom", BorrowMinutesAmount, {}, 19, {Over::kRequestMax, 19}, {}, {.minutes = 1420}},
    {"BorrowMinutesHostRoom", BorrowMinutesAmount, {}, 7, {Over::kRequestMax, 7}, {}, {.hostMinutesRoom = 7}},
    {"BorrowKilobytesLoanMax", BorrowKilobytesAmount, {}, 200, {Over::kRequestMax, 200}},
    {"BorrowKilobytesOnHandField", BorrowKilobytesAmount, {}, 67, {Over::kRequestMax, 67}, {},
     {.kilobytes = 32700}},
};

class AmountLimitTest : public testing::TestWithParam<AmountCase> {};

TEST_P(AmountLimitTest, RefusesJustAboveItsLimitOnly) {
  const AmountCase& c = GetParam();
  const Account a = AccountOf(c.account);
  const BankSettings s = SettingsOf(c.limits);
  const OnHand hand = c.hand.Of();
  EXPECT_EQ(c.rule(a, s, c.most - 1, hand), AmountRefusal{});
  EXPECT_EQ(c.rule(a, s, c.most, hand), AmountRefusal{});
  EXPECT_EQ(c.rule(a, s, c.most + 1, hand), c.above);
}

INSTANTIATE_TEST_SUITE_P(Limits, AmountLimitTest, testing::ValuesIn(kAmountCases),
                         [](const auto& param) { return std::string(param.param.name); });

// When several limits stand, the first in the screens' order is told.
TEST(AmountLimits, TheFirstLimitThatStandsIsTold) {
  const BankSettings s = SettingsOf({});
  const OnHand hand = Hand{.minutes = 30}.Of();
  // The account total before the day's room and the minutes on hand.
  EXPECT_EQ(DepositMinutesAmount(AccountOf({.timeBalance = 290, .depositedToday = 50}), s, 31, hand),
            (AmountRefusal{Over::kAccountTotal, 300}));
  EXPECT_EQ(DepositMinutesAmount(AccountOf({.depositedToday = 50}), s, 31, hand),
            (AmountRefusal{Over::kDailyRoom, 10}));
  EXPECT_EQ(DepositMinutesAmount(AccountOf({}), s, 31, hand), (AmountRefusal{Over::kOnHand, 30}));
  // A request over the whole daily maximum shows what is left of it.
  EXPECT_EQ(WithdrawMinutesAmount(AccountOf({.timeBalance = 10, .withdrawnToday = 20}), s, 70, hand),
            (AmountRefusal{Over::kRequestMax, 40}));
  EXPECT_EQ(WithdrawMinutesAmount(AccountOf({.timeBalance = 10, .withdrawnToday = 20}), s, 50, hand),
            (AmountRefusal{Over::kDailyRoom, 40}));
  // After deposits the day's room passes the maximum; one request does not.
  EXPECT_EQ(WithdrawMinutesAmount(AccountOf({.timeBalance = 100, .withdrawnToday = -20}), s, 61, hand),
            (AmountRefusal{Over::kRequestMax, 80}));
  EXPECT_EQ(WithdrawKilobytesAmount(AccountOf({.kiloBalance = 10, .kiloWithdrawnToday = 100}), s, 450, hand),
            (AmountRefusal{Over::kDailyRoom, 400}));
  // A fractional limit is taken literally.
  BankSettings fractional = s;
  fractional.MaxDepositDaily = 2.5f;
  EXPECT_EQ(DepositMinutesAmount(AccountOf({.depositedToday = 2}), fractional, 1, hand),
            (AmountRefusal{Over::kDailyRoom, 0.5}));
}

using GiftRule = AmountRefusal (*)(const Account&, const Account&, const BankSettings&, double, bool);

// A gift from giver to receiver; `most` and `above` as for AmountCase.
struct GiftCase {
  const char* name;
  GiftRule rule;
  Preset giver, receiver;
  bool toSelf;
  double most;
  AmountRefusal above;
};

void PrintTo(const GiftCase& c, std::ostream* os) { *os << c.name; }

// Gifts of at most 30 minutes and 300 kilobytes, 1000 kilobytes an account.
const GiftCase kGiftCases[] = {
    {"GiveMinutesBalance", GiveMinutesAmount, {.timeBalance = 25}, {}, false, 25, {Over::kBalance, 25}},
    {"GiveMinutesTransferMax", GiveMinutesAmount, {.timeBalance = 100}, {}, false, 30, {Over::kRequestMax, 30}},
    {"GiveMinutesReceiverField", GiveMinutesAmount, {.timeBalance = 100}, {.timeBalance = 32750}, false, 17,
     {Over::kAccountTotal, 17}},
    {"GiveMinutesToSelfFitsAnyBalance", GiveMinutesAmount, {.timeBalance = 32750}, {.timeBalance = 32750}, true,
     30, {Over::kRequestMax, 30}},
    {"GiveKilobytesBalance", GiveKilobytesAmount, {.kiloBalance = 25}, {}, false, 25, {Over::kBalance, 25}},
    {"GiveKilobytesTransferMax", GiveKilobytesAmount, {.kiloBalance = 999}, {}, false, 300,
     {Over::kRequestMax, 300}},
    {"GiveKilobytesReceiverCap", GiveKilobytesAmount, {.kiloBalance = 999}, {.kiloBalance = 900}, false, 100,
     {Over::kAccountTotal, 100}},
};

class GiftLimitTest : public testing::TestWithParam<GiftCase> {};

TEST_P(GiftLimitTest, RefusesJustAboveItsLimitOnly) {
  const GiftCase& c = GetParam();
  const Account giver = AccountOf(c.giver), receiver = AccountOf(c.receiver);
  const BankSettings s = SettingsOf({});
  EXPECT_EQ(c.rule(giver, receiver, s, c.most - 1, c.toSelf), AmountRefusal{});
  EXPECT_EQ(c.rule(giver, receiver, s, c.most, c.toSelf), AmountRefusal{});
  EXPECT_EQ(c.rule(giver, receiver, s, c.most + 1, c.toSelf), c.above);
}

INSTANTIATE_TEST_SUITE_P(Limits, GiftLimitTest, testing::ValuesIn(kGiftCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The receiver's room is shown rounded, halves to even, and never below 0.
TEST(AmountLimits, AReceiversRoomIsShownWholeAndNeverNegative) {
  BankSettings s = SettingsOf({});
  const Account giver = AccountOf({.kiloBalance = 999});
  EXPECT_EQ(GiveKilobytesAmount(giver, AccountOf({.kiloBalance = 1100}), s, 1, false),
            (AmountRefusal{Over::kAccountTotal, 0}));
  s.MaxKiloInBank = 1000.5f;
  EXPECT_EQ(GiveKilobytesAmount(giver, AccountOf({.kiloBalance = 900}), s, 101, false),
            (AmountRefusal{Over::kAccountTotal, 100}));
  s.MaxKiloInBank = 1001.5f;
  EXPECT_EQ(GiveKilobytesAmount(giver, AccountOf({.kiloBalance = 900}), s, 102, false),
            (AmountRefusal{Over::kAccountTotal, 102}));
}

using ClosedRule = Closed (*)(const Account&, const BankSettings&);

struct ClosedCase {
  const char* name;
  ClosedRule rule;
  Preset account;
  Closed want;
  Limits limits = {};
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

// A maximum closes an action at the figure only: below and above it stays
// open (above, the amount is refused instead).
const ClosedCase kClosedCases[] = {
    {"DepositMinutesDailyBelow", DepositMinutesClosed, {.depositedToday = 59}, Closed::kOpen},
    {"DepositMinutesDailyAt", DepositMinutesClosed, {.depositedToday = 60}, Closed::kDailyMaximum},
    {"DepositMinutesDailyAbove", DepositMinutesClosed, {.depositedToday = 61}, Closed::kOpen},
    {"DepositMinutesNothingToday", DepositMinutesClosed, {}, Closed::kDailyMaximum, {.maxDepositDaily = 0}},
    {"DepositMinutesLoan", DepositMinutesClosed, {.timeLoan = 1}, Closed::kLoan},
    {"DepositMinutesFullBelow", DepositMinutesClosed, {.timeBalance = 299}, Closed::kOpen},
    {"DepositMinutesFullAt", DepositMinutesClosed, {.timeBalance = 300}, Closed::kAccountFull},
    {"DepositMinutesFullAbove", DepositMinutesClosed, {.timeBalance = 301}, Closed::kOpen},
    {"DepositMinutesDailyBeforeLoan", DepositMinutesClosed, {.depositedToday = 60, .timeLoan = 5},
     Closed::kDailyMaximum},
    {"DepositMinutesLoanBeforeFull", DepositMinutesClosed, {.timeBalance = 300, .timeLoan = 5}, Closed::kLoan},
    {"DepositMinutesKiloLoanLeavesOpen", DepositMinutesClosed, {.kiloLoan = 5}, Closed::kOpen},
    {"DepositKilobytesFullBelow", DepositKilobytesClosed, {.kiloBalance = 999}, Closed::kOpen},
    {"DepositKilobytesFullAt", DepositKilobytesClosed, {.kiloBalance = 1000}, Closed::kAccountFull},
    {"DepositKilobytesFullAbove", DepositKilobytesClosed, {.kiloBalance = 1001}, Closed::kOpen},
    {"DepositKilobytesLoan", DepositKilobytesClosed, {.kiloLoan = 1}, Closed::kLoan},
    {"DepositKilobytesFullBeforeLoan", DepositKilobytesClosed, {.kiloBalance = 1000, .kiloLoan = 5},
     Closed::kAccountFull},
    {"DepositKilobytesTimeLoanLeavesOpen", DepositKilobytesClosed, {.timeLoan = 5}, Closed::kOpen},
    {"WithdrawMinutesDailyBelow", WithdrawMinutesClosed, {.withdrawnToday = 59}, Closed::kOpen},
    {"WithdrawMinutesDailyAt", WithdrawMinutesClosed, {.withdrawnToday = 60}, Closed::kDailyMaximum},
    {"WithdrawMinutesDailyAbove", WithdrawMinutesClosed, {.withdrawnToday = 61}, Closed::kOpen},
    {"WithdrawMinutesLoan", WithdrawMinutesClosed, {.timeLoan = 1}, Closed::kLoan},
    {"WithdrawMinutesDailyBeforeLoan", WithdrawMinutesClosed, {.withdrawnToday = 60, .timeLoan = 5},
     Closed::kDailyMaximum},
    {"WithdrawKilobytesDailyBelow", WithdrawKilobytesClosed, {.kiloWithdrawnToday = 499}, Closed::kOpen},
    {"WithdrawKilobytesDailyAt", WithdrawKilobytesClosed, {.kiloWithdrawnToday = 500}, Closed::kDailyMaximum},
    {"WithdrawKilobytesDailyAbove", WithdrawKilobytesClosed, {.kiloWithdrawnToday = 501}, Closed::kOpen},
    {"WithdrawKilobytesLoan", WithdrawKilobytesClosed, {.kiloLoan = 1}, Closed::kLoan},
    {"WithdrawKilobytesDailyBeforeLoan", WithdrawKilobytesClosed, {.kiloWithdrawnToday = 500, .kiloLoan = 5},
     Closed::kDailyMaximum},
    {"BorrowMinutesNothingHeld", BorrowMinutesClosed, {.timeBalance = -1, .kiloBalance = 5}, Closed::kOpen},
    {"BorrowMinutesBalanceHeld", BorrowMinutesClosed, {.timeBalance = 1}, Closed::kBalanceHeld},
    {"BorrowMinutesKiloLoanOwed", BorrowMinutesClosed, {.kiloLoan = 1}, Closed::kLoan},
    {"BorrowMinutesLoanBeforeBalance", BorrowMinutesClosed, {.timeBalance = 5, .timeLoan = 1}, Closed::kLoan},
    {"BorrowKilobytesNothingHeld", BorrowKilobytesClosed, {.timeBalance = 5, .kiloBalance = -1}, Closed::kOpen},
    {"BorrowKilobytesBalanceHeld", BorrowKilobytesClosed, {.kiloBalance = 1}, Closed::kBalanceHeld},
    {"BorrowKilobytesTimeLoanOwed", BorrowKilobytesClosed, {.timeLoan = 1}, Closed::kLoan},
};

class ClosedLimitTest : public testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedLimitTest, ClosesAtTheFigureOnly) {
  const ClosedCase& c = GetParam();
  EXPECT_EQ(c.rule(AccountOf(c.account), SettingsOf(c.limits)), c.want);
}

INSTANTIATE_TEST_SUITE_P(Limits, ClosedLimitTest, testing::ValuesIn(kClosedCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ClosedLimits, AFractionalMaximumNeverCloses) {
  BankSettings s = SettingsOf({});
  s.MaxTimeInBank = 300.5f;
  s.MaxDepositDaily = 60.5f;
  EXPECT_EQ(DepositMinutesClosed(AccountOf({.timeBalance = 300, .depositedToday = 60}), s), Closed::kOpen);
}

// The largest amount the limits let through, from 1 to 999.
double Largest(AmountRule rule, const Account& a, const BankSettings& s, const OnHand& hand) {
  double most = 0;
  for (int amount = 1; amount <= 999; ++amount) {
    if (rule(a, s, amount, hand) == AmountRefusal{}) most = amount;
  }
  return most;
}

// Minutes that pass the limits are moved whole: the call time never cuts
// a deposit, a withdrawal or a loan the bank has already booked.
TEST(AmountLimits, MinutesThatPassAreAppliedWholeByTheCallTime) {
  const BankSettings s =
      SettingsOf({.maxDepositDaily = 999, .maxTimeInBank = 30000, .maxTimeWithdrawDaily = 999, .maxTimeLoan = 999});
  const Account rich = AccountOf({.timeBalance = 20000});
  struct Move {
    const char* name;
    AmountRule rule;
    bool deposit;
  };
  for (int left : {6, 30, 500, 1000, 1438}) {
    for (const Move& m : {Move{"deposit", DepositMinutesAmount, true},
                          Move{"withdrawal", WithdrawMinutesAmount, false}, Move{"loan", BorrowMinutesAmount, false}}) {
      FakeReset();
      ResetDoorState();
      FakeSetClock(12, 0, 0);
      gDoor.EndMinute = static_cast<float>(12 * 60 + left);
      gDoor.TimeLeft = MinutesLeft();
      ASSERT_EQ(gDoor.TimeLeft, left);
      const double most = Largest(m.rule, rich, s, CallersOnHand());
      ASSERT_GT(most, 0) << left;
      float moved = static_cast<float>(m.deposit ? -most : most);
      const float asked = moved;
      AdjustTime(moved);
      EXPECT_EQ(moved, asked) << m.name << " with " << left << " left";
      EXPECT_EQ(MinutesLeft(), static_cast<float>(left) + asked) << m.name << " with " << left << " left";
    }
  }
  ResetDoorState();
}

}  // namespace
}  // namespace kv
