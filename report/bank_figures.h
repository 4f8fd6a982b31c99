// The bank's standings, computed once from ACCOUNTS.DAT and HISTORY.DAT
// for every form of the report (bulletins, page, JSON): the richest
// accounts, the largest borrowers, the totals, the spread of balances, the
// figures of the last maintenance and the last 90 days of history.
// Accounts are the named records; free ("DELETED") records are counted
// apart and appear in no list or total.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "report/history_file.h"

namespace kv {

// How many accounts each ranking lists, and how many days the charts show.
constexpr size_t kRankedAccounts = 10;
constexpr int32_t kChartDays = 90;

// One line of a ranking: the record, the name as stored (trimmed, the
// caller's own bytes) and the amount.
struct RankedAccount {
  int32_t Record = 0;
  std::string Name;
  int32_t Amount = 0;
};

// A band of the spread of balances: the accounts whose balance lies in
// [From, To] (a band with Open set has no upper end).
struct BalanceBand {
  int32_t From = 0;
  int32_t To = 0;
  bool Open = false;
  int32_t Minutes = 0;  // accounts whose minutes lie in the band
  int32_t Kilos = 0;    // accounts whose kilobytes lie in the band
};

// What the maintenance did that day, as it counted it.
struct MaintenanceDay {
  int32_t Taxed = 0;     // minutes taken in tax
  int32_t Interest = 0;  // minutes of interest added to loans
  int32_t Freed = 0;     // empty accounts freed
};

struct BankFigures {
  std::string Board;  // the board's name, from the settings
  std::string Date;   // mm-dd-yyyy, when the figures were taken
  std::string Time;   // hh:mm:ss
  // Today's standing, in the history record's form (its day figures are
  // those of today's maintenance when there was one).
  HistoryDay Now;
  // The day figures shown: of the maintenance recorded last; HasDay is
  // false when none was ever recorded.
  bool HasDay = false;
  HistoryDay Day;
  std::vector<RankedAccount> RichInTime, RichInKilos, OweTime, OweKilos;
  std::vector<BalanceBand> Spread;
  // The history records of the last kChartDays days, oldest first.
  std::vector<HistoryDay> Recent;
};

// The standings of the bank in the current folder: ACCOUNTS.DAT read
// whole, a piece at a time, under the file's lock (a missing file is an
// empty bank), and the history. With day (after a maintenance run) the
// day's figures are today's, and Opened is the named accounts now plus
// those freed today less the named accounts at the last recorded run.
BankFigures ComputeBankFigures(const MaintenanceDay* day);
// The same from the accounts given (whole records, record 1 first) in
// place of ACCOUNTS.DAT: the maintenance hands over the bank it has just
// written.
BankFigures ComputeBankFigures(const MaintenanceDay* day, const std::vector<uint8_t>& accounts);

}  // namespace kv
