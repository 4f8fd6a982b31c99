// The step after a day's run: the bank's report, with what the run did.
#include "maint/after_run.h"

#include "maint/maint_report.h"
#include "platform/platform.h"
#include "report/bank_report.h"

namespace kv {

void AfterMaintenance(const DaySummary& summary) {
  MaintenanceDay day;
  day.Taxed = static_cast<int32_t>(summary.totals.taxMinutes);
  day.Interest = static_cast<int32_t>(summary.totals.interestMinutes);
  day.Freed = summary.totals.freed;
  const std::string failure = ReportAfterMaintenance(day, summary.records);
  // Without a terminal the screen's line reaches nobody: the sysop hears
  // of it on standard error (the run is done all the same).
  if (!failure.empty() && !ConsoleHasTerminal()) SayFailure("the bank's report was not written: " + failure);
}

}  // namespace kv
