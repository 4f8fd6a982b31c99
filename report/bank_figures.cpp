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
  if (record[0] != ' ' && record[0] != 'D') return false;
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

// The amount an account must pass to enter the ranking.
int32_t EntryAmount(const std::vector<RankedAccount>& list) {
  return list.size() == kRankedAccounts ? list.back().Amount : 0;
}

// Puts an account into a ranking (largest first, the lower record first
// among equals), without its name, and returns the amount a later account
// must pass to enter: the last one's once the list is full, else 0
// (nobody with nothing is ranked). Where amounts grow with the record
// every account enters for a moment, so names are taken only for those
// still ranked at the end of a piece (NameRanked).
int32_t Rank(std::vector<RankedAccount>& list, int32_t record, int32_t amount) {
  const auto at = std::find_if(list.begin(), list.end(),
                               [&](const RankedAccount& r) { return amount > r.Amount; }) - list.begin();
  // The last goes first when the list is full (only one that passes its
  // amount comes here then), so the list never grows past it.
  if (list.size() == kRankedAccounts) list.pop_back();
  list.insert(list.begin() + at, RankedAccount{record, {}, amount});
  return EntryAmount(list);
}

// The names of the ranked accounts among records first .. first + count
// - 1 (at bytes), which Rank left without.
void NameRanked(std::vector<RankedAccount>& list, int32_t first, int32_t count, const uint8_t* bytes) {
  for (RankedAccount& r : list) {
    if (r.Record >= first && r.Record - first < count) {
      r.Name = TrimmedName(bytes + static_cast<size_t>(r.Record - first) * kAccountLength);
    }
  }
}

// The upper ends of the spread's bands, the last band's open above them.
constexpr std::array<int32_t, 6> kBandTops = {-1, 0, 9, 99, 999, 9999};
constexpr size_t kBands = kBandTops.size() + 1;

std::vector<BalanceBand> EmptySpread() {
  std::vector<BalanceBand> spread;
  int32_t from = std::numeric_limits<int16_t>::min();
  for (const int32_t top : kBandTops) {
    spread.push_back({from, top, false, 0, 0});
    from = top + 1;
  }
  spread.push_back({from, 0, true, 0, 0});
  return spread;
}

// The band of a balance: how many tops it passes, counted without a branch
// (balances fall at random, and a missed guess costs more than the six
// comparisons).
size_t BandOf(int32_t balance) {
  size_t band = 0;
  for (const int32_t top : kBandTops) band += static_cast<size_t>(balance > top);
  return band;
}

// The record's numbers, at their offsets after the name.
constexpr int kTimeBalance = kAcctNameWidth;
constexpr int kKiloBalance = kAcctNameWidth + 2;
constexpr int kTimeLoan = kAcctNameWidth + 4;
constexpr int kKiloLoan = kAcctNameWidth + 6;

// What a piece of records adds up to, counted apart from the figures so
// that the counts stay in registers while the records' bytes are read.
struct Tally {
  int32_t inUse = 0, free = 0;
  int32_t timeHeld = 0, kiloHeld = 0, timeLoaned = 0, kiloLoaned = 0, timeLoans = 0, kiloLoans = 0;
  std::array<int32_t, kBands> minutes{}, kilos{};
};

// Records first .. first + count - 1, whole, one after another.
void TakeRecords(BankFigures& f, int32_t first, int32_t count, const uint8_t* bytes) {
  Tally t;
  std::vector<RankedAccount>* lists[4] = {&f.RichInTime, &f.RichInKilos, &f.OweTime, &f.OweKilos};
  int32_t entry[4];
  for (int k = 0; k < 4; ++k) entry[k] = EntryAmount(*lists[k]);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* record = bytes + static_cast<size_t>(i) * kAccountLength;
    if (IsFreeRecord(record)) {
      ++t.free;
      continue;
    }
    const int32_t amounts[4] = {Number(record, kTimeBalance), Number(record, kKiloBalance),
                                Number(record, kTimeLoan), Number(record, kKiloLoan)};
    ++t.inUse;
    t.timeHeld += amounts[0];
    t.kiloHeld += amounts[1];
    // Only loans owed count, again without a branch.
    t.timeLoaned += std::max(amounts[2], 0);
    t.timeLoans += amounts[2] > 0;
    t.kiloLoaned += std::max(amounts[3], 0);
    t.kiloLoans += amounts[3] > 0;
    for (int k = 0; k < 4; ++k) {
      if (amounts[k] > entry[k]) entry[k] = Rank(*lists[k], first + i, amounts[k]);
    }
    ++t.minutes[BandOf(amounts[0])];
    ++t.kilos[BandOf(amounts[1])];
  }
  for (std::vector<RankedAccount>* list : lists) NameRanked(*list, first, count, bytes);
  HistoryDay& now = f.Now;
  now.InUse += t.inUse;
  now.Free += t.free;
  now.TimeHeld += t.timeHeld;
  now.KiloHeld += t.kiloHeld;
  now.TimeLoaned += t.timeLoaned;
  now.KiloLoaned += t.kiloLoaned;
  now.TimeLoans += t.timeLoans;
  now.KiloLoans += t.kiloLoans;
  for (size_t band = 0; band < kBands; ++band) {
    f.Spread[band].Minutes += t.minutes[band];
    f.Spread[band].Kilos += t.kilos[band];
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
