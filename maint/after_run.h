// What follows a day's maintenance run that was done: the one place where
// the run hands its figures on (the daily report is made from here).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maint/day_passes.h"

namespace kv {

struct DaySummary {
  std::string date;         // the date of the run, mm-dd-yyyy
  int32_t accounts = 0;     // records in ACCOUNTS.DAT
  DayTotals totals;
  int32_t notesWritten = 0;
  double seconds = 0;       // how long the run took
  // ACCOUNTS.DAT as the run wrote it (whole records, record 1 first): the
  // report is made from these, not from the file read once more.
  std::vector<uint8_t> records;
};

// Called once after a run that did the day's work, with the bank unlocked
// and its files closed: writes the bank's report, whose failure leaves the
// run done (and is told on standard error when there is no terminal).
void AfterMaintenance(const DaySummary& summary);

}  // namespace kv
