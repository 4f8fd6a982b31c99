// The standings, taken in one pass over ACCOUNTS.DAT: the rankings are
// kept as ten-place lists while the records stream past, so memory does
// not grow with the bank.
#include "report/bank_figures.h"

#include <algorithm>
#include <limits>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kv {

namespace {

constexpr int32_t kChunk = 1024;  // records read at a time

// Puts an account into a ranking (largest first, the lower record first
// among equals) when it belongs in the first ten.
void Rank(std::vector<RankedAccount>& list, int32_t record, const std::string& name,
          int32_t amount) {
  // Zero and negative amounts never rank, so a list can hold fewer than ten entries or none.
  if (amount <= 0) return;
  // In a full list, an amount equal to tenth place is turned away, so the record that got there
  // first keeps it.
  if (list.size() == kRankedAccounts && amount <= list.back().Amount) return;
  // The search stops at the first strictly smaller amount. Records arrive in ascending order, so a
  // new 30 goes into 50, 30, 20 after the existing 30, which has the lower record number.
  auto at = std::find_if(list.begin(), list.end(),
                         [&](const RankedAccount& r) { return amount > r.Amount; });
  list.insert(at, RankedAccount{record, name, amount});
  if (list.size() > kRankedAccounts) list.pop_back();
}

std::vector<BalanceBand> EmptySpread() {
  // The bands ascend without gaps, so a balance of 250 falls only in 100 to 999. The last band is
  // open and its To of 0 is ignored.
  return {{-32768, -1, false, 0, 0}, {0, 0, false, 0, 0},      {1, 9, false, 0, 0},
          {10, 99, false, 0, 0},     {100, 999, false, 0, 0}, {1000, 9999, false, 0, 0},
          {10000, 0, true, 0, 0}};
}

// The member pointer chooses the counter, so one walk over the bands serves both minutes and
// kilobytes.
void Count(std::vector<BalanceBand>& spread, int32_t balance, int32_t BalanceBand::*field) {
  for (BalanceBand& band : spread) {
    if (balance >= band.From && (band.Open || balance <= band.To)) {
      ++(band.*field);
      return;
    }
  }
}

void TakeAccount(BankFigures& f, int32_t record, const Account& a) {
  const std::string name = TrimSpaces(a.AcctName);
  // Free records leave here, before any total, ranking or band can see them.
  if (name == "DELETED") {
    ++f.Now.Free;
    return;
  }
  HistoryDay& now = f.Now;
  ++now.InUse;
  now.TimeHeld += a.TimeBalance;
  now.KiloHeld += a.KiloBalance;
  if (a.TimeLoan > 0) {
    now.TimeLoaned += a.TimeLoan;
    ++now.TimeLoans;
  }
  if (a.KiloLoan > 0) {
    now.KiloLoaned += a.KiloLoan;
    ++now.KiloLoans;
  }
  Rank(f.RichInTime, record, name, a.TimeBalance);
  Rank(f.RichInKilos, record, name, a.KiloBalance);
  Rank(f.OweTime, record, name, a.TimeLoan);
  Rank(f.OweKilos, record, name, a.KiloLoan);
  Count(f.Spread, a.TimeBalance, &BalanceBand::Minutes);
  Count(f.Spread, a.KiloBalance, &BalanceBand::Kilos);
}

void ReadAccounts(BankFigures& f) {
  if (!IsFile("ACCOUNTS.DAT")) return;
  RecordFile file;
  file.Open("ACCOUNTS.DAT", kAccountLength, false);
  // A snapshot: no node changes a record while the pieces are read.
  FileLock lock(file);
  std::vector<uint8_t> buf(static_cast<size_t>(kChunk) * kAccountLength);
  // Records are numbered from 1, and a short read marks the end. With 1500 records the second read
  // starts at 1025, gets 476 and stops; with exactly 2048 a third read gets 0.
  for (int32_t first = 1;; first += kChunk) {
    const int32_t got = file.ReadMany(first, kChunk, buf.data());
    for (int32_t i = 0; i < got; ++i) {
      TakeAccount(f, first + i, DecodeAccount(buf.data() + static_cast<size_t>(i) * kAccountLength));
    }
    if (got < kChunk) break;
  }
}

}  // namespace

BankFigures ComputeBankFigures(const MaintenanceDay* day) {
  BankFigures f;
  f.Board = gDoor.BoardName;
  f.Date = DateText();
  f.Time = TimeOfDay();
  f.Now.Date = f.Date;
  f.Spread = EmptySpread();
  ReadAccounts(f);

  std::vector<HistoryDay> history = ReadHistory();
  if (day != nullptr) {
    f.Now.Taxed = day->Taxed;
    f.Now.Interest = day->Interest;
    f.Now.Freed = day->Freed;
    const HistoryDay* before = nullptr;
    // The walk keeps the last record not dated today, so a second run on the same day still
    // compares with the earlier day.
    for (const HistoryDay& h : history) {
      if (h.Date != f.Date) before = &h;
    }
    if (before != nullptr) {
      // With 120 accounts now, 3 freed today and 118 before, 5 were opened. A negative result is
      // shown as 0.
      f.Now.Opened = std::max<int32_t>(0, f.Now.InUse + day->Freed - before->InUse);
    }
    // Today's figures replace a record already made today, so the day appears once.
    if (!history.empty() && history.back().Date == f.Date) history.pop_back();
    history.push_back(f.Now);
  }
  if (!history.empty()) {
    f.HasDay = true;
    f.Day = history.back();
  }
  int32_t today = 0;
  if (DayNumber(f.Date, today)) {
    for (const HistoryDay& h : history) {
      int32_t n = 0;
      // Both ends count: if today is day 1000, days 911 to 1000 are kept, which is 90. Later dates
      // and those DayNumber rejects are left out.
      if (DayNumber(h.Date, n) && n <= today && n > today - kChartDays) f.Recent.push_back(h);
    }
  }
  return f;
}

}  // namespace kv
