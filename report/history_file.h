// HISTORY.DAT: the bank's standing at the end of each day's maintenance,
// one fixed 58-byte record per day, oldest first, never more than 366
// records (a year); writing a day drops the oldest beyond that. No header.
// Numbers are signed 32-bit little-endian:
//   0 Date (10, "mm-dd-yyyy")
//   10 TimeHeld  14 KiloHeld  18 TimeLoaned  22 KiloLoaned
//   26 TimeLoans  30 KiloLoans (accounts owing minutes, kilobytes)
//   34 InUse  38 Free (named and free records)
//   42 Taxed  46 Interest (minutes that day)  50 Opened  54 Freed
// Only the maintenance writes it, a whole new file renamed over the old
// one, so a reader never sees half a record.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kv {

constexpr int kHistoryLength = 58;
constexpr size_t kHistoryDays = 366;
constexpr const char* kHistoryFile = "HISTORY.DAT";
constexpr mode_t kHistoryMode = 0660;  // the bank's own, like its other files

struct HistoryDay {
  std::string Date;  // mm-dd-yyyy
  int32_t TimeHeld = 0;
  int32_t KiloHeld = 0;
  int32_t TimeLoaned = 0;
  int32_t KiloLoaned = 0;
  int32_t TimeLoans = 0;
  int32_t KiloLoans = 0;
  int32_t InUse = 0;
  int32_t Free = 0;
  int32_t Taxed = 0;
  int32_t Interest = 0;
  int32_t Opened = 0;
  int32_t Freed = 0;

  bool operator==(const HistoryDay&) const = default;
};

// The 58 bytes of a day, and back.
std::string EncodeHistoryDay(const HistoryDay& day);
HistoryDay DecodeHistoryDay(const uint8_t* bytes);

// Every whole record of HISTORY.DAT in the current folder (none when it is
// missing); a short piece at the end is ignored.
std::vector<HistoryDay> ReadHistory();
// The bytes of the history with day as its last record: a record of the
// same date is replaced, and only the last 366 records are kept.
std::string HistoryWithDay(const HistoryDay& day);
// Writes those bytes as HISTORY.DAT.
void RecordHistoryDay(const HistoryDay& day);

// Days since 1 January 1970 of a mm-dd-yyyy date; false when the text is no
// such date.
bool DayNumber(const std::string& date, int32_t& day);
// The mm-dd-yyyy date of a day number.
std::string DateOfDay(int32_t day);

}  // namespace kv
