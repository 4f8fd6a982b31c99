// The standings, taken in one pass over the account records: the rankings
// are kept as ten-place lists while the records stream past, so memory
// does not grow with the bank. Each record is read in place; only a name
// that enters a ranking is copied out and trimmed.
#include "report/bank_figures.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kv {

namespace {

constexpr int32_t kChunk = 1024;  // records read at a time

// The record's 16-bit number at offset at.
int32_t Number(const uint8_t* record, int at) {
  return static_cast<int16_t>(static_cast<uint16_t>(record[at] | record[at + 1] << 8));
}

// The record's name trimmed of blanks on both sides, as stored.
std::string TrimmedName(const uint8_t* record) {
  return TrimSpaces(std::string(reinterpret_cast<const char*>(record), kAcctNameWidth));
}

// True when the trimmed name is "DELETED": a free record. Looked at in
// place, since every record is asked and few names are ever shown.
bool IsFreeRecord(const uint8_t* record) {
  constexpr std::string_view kFree = "DELETED";
  size_t first = 0;
  while (first < kAcctNameWidth && record[first] == ' ') ++first;
  if (first + kFree.size() > kAcctNameWidth ||
      std::memcmp(record + first, kFree.data(), kFree.size()) != 0) {
    return false;
  }
  for (size_t i = first + kFree.size(); i < kAcctNameWidth; ++i) {
    if (record[i] != ' ') return false;
  }
  return true;
}

// Puts an account into a ranking (largest first, the lower record first
// among equals) when it belongs in the first ten; its name is taken only
// then.
void Rank(std::vector<RankedAccount>& list, int32_t record, const uint8_t* bytes, int32_t amount) {
  if (amount <= 0) return;
  if (list.size() == kRankedAccounts && amount <= list.back().Amount) return;
  auto at = std::find_if(list.begin(), list.end(),
                         [&](const RankedAccount& r) { return amount > r.Amount; });
  list.insert(at, RankedAccount{record, TrimmedName(bytes), amount});
  if (list.size() > kRankedAccounts) list.pop_back();
}

std::vector<BalanceBand> EmptySpread() {
  return {{-32768, -1, false, 0, 0}, {0, 0, false, 0, 0},      {1, 9, false, 0, 0},
          {10, 99, false, 0, 0},     {100, 999, false, 0, 0}, {1000, 9999, false, 0, 0},
          {10000, 0, true, 0, 0}};
}

void Count(std::vector<BalanceBand>& spread, int32_t balance, int32_t BalanceBand::*field) {
  for (BalanceBand& band : spread) {
    if (balance >= band.From && (band.Open || balance <= band.To)) {
      ++(band.*field);
      return;
    }
  }
}

// The record's numbers, at their offsets after the name.
constexpr int kTimeBalance = kAcctNameWidth;
constexpr int kKiloBalance = kAcctNameWidth + 2;
constexpr int kTimeLoan = kAcctNameWidth + 4;
constexpr int kKiloLoan = kAcctNameWidth + 6;

void TakeRecord(BankFigures& f, int32_t record, const uint8_t* bytes) {
  if (IsFreeRecord(bytes)) {
    ++f.Now.Free;
    return;
  }
  const int32_t timeBalance = Number(bytes, kTimeBalance), kiloBalance = Number(bytes, kKiloBalance),
                timeLoan = Number(bytes, kTimeLoan), kiloLoan = Number(bytes, kKiloLoan);
  HistoryDay& now = f.Now;
  ++now.InUse;
  now.TimeHeld += timeBalance;
  now.KiloHeld += kiloBalance;
  if (timeLoan > 0) {
    now.TimeLoaned += timeLoan;
    ++now.TimeLoans;
  }
  if (kiloLoan > 0) {
    now.KiloLoaned += kiloLoan;
    ++now.KiloLoans;
  }
  Rank(f.RichInTime, record, bytes, timeBalance);
  Rank(f.RichInKilos, record, bytes, kiloBalance);
  Rank(f.OweTime, record, bytes, timeLoan);
  Rank(f.OweKilos, record, bytes, kiloLoan);
  Count(f.Spread, timeBalance, &BalanceBand::Minutes);
  Count(f.Spread, kiloBalance, &BalanceBand::Kilos);
}

// Records first .. first + count - 1, whole, one after another.
void TakeRecords(BankFigures& f, int32_t first, int32_t count, const uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) {
    TakeRecord(f, first + i, bytes + static_cast<size_t>(i) * kAccountLength);
  }
}

void ReadAccounts(BankFigures& f) {
  if (!IsFile("ACCOUNTS.DAT")) return;
  RecordFile file;
  file.Open("ACCOUNTS.DAT", kAccountLength, false);
  // A snapshot: no node changes a record while the pieces are read.
  FileLock lock(file);
  std::vector<uint8_t> buf(static_cast<size_t>(kChunk) * kAccountLength);
  for (int32_t first = 1;; first += kChunk) {
    const int32_t got = file.ReadMany(first, kChunk, buf.data());
    TakeRecords(f, first, got, buf.data());
    if (got < kChunk) break;
  }
}

// The board and the time the figures were taken, and an empty spread.
void Begin(BankFigures& f) {
  f.Board = gDoor.BoardName;
  f.Date = DateText();
  f.Time = TimeOfDay();
  f.Now.Date = f.Date;
  f.Spread = EmptySpread();
}

// The history, with today's day after a maintenance run, and the days the
// charts show.
void AddHistory(BankFigures& f, const MaintenanceDay* day) {
  std::vector<HistoryDay> history = ReadHistory();
  if (day != nullptr) {
    f.Now.Taxed = day->Taxed;
    f.Now.Interest = day->Interest;
    f.Now.Freed = day->Freed;
    const HistoryDay* before = nullptr;
    for (const HistoryDay& h : history) {
      if (h.Date != f.Date) before = &h;
    }
    if (before != nullptr) {
      f.Now.Opened = std::max<int32_t>(0, f.Now.InUse + day->Freed - before->InUse);
    }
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
      if (DayNumber(h.Date, n) && n <= today && n > today - kChartDays) f.Recent.push_back(h);
    }
  }
}

}  // namespace

BankFigures ComputeBankFigures(const MaintenanceDay* day) {
  BankFigures f;
  Begin(f);
  ReadAccounts(f);
  AddHistory(f, day);
  return f;
}

BankFigures ComputeBankFigures(const MaintenanceDay* day, const std::vector<uint8_t>& accounts) {
  BankFigures f;
  Begin(f);
  TakeRecords(f, 1, static_cast<int32_t>(accounts.size() / kAccountLength), accounts.data());
  AddHistory(f, day);
  return f;
}

}  // namespace kv
