// The step after a day's run: the bank's report, with what the run did.
#include "maint/after_run.h"

#include "report/bank_report.h"

namespace kv {

void AfterMaintenance(const DaySummary& summary) {
  MaintenanceDay day;
  day.Taxed = static_cast<int32_t>(summary.totals.taxMinutes);
  day.Interest = static_cast<int32_t>(summary.totals.interestMinutes);
  day.Freed = summary.totals.freed;
  ReportAfterMaintenance(day, summary.records);
}

}  // namespace kv
