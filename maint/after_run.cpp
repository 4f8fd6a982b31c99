// The step after a day's run: the bank's report, with what the run did.
#include "maint/after_run.h"

#include "doorkit/door_output.h"
#include "maint/maint_report.h"
#include "platform/platform.h"
#include "report/bank_report.h"

namespace kv {

void AfterMaintenance(const DaySummary& summary) {
  MaintenanceDay day;
  day.Taxed = static_cast<int32_t>(summary.totals.taxMinutes);
  day.Interest = static_cast<int32_t>(summary.totals.interestMinutes);
  day.Freed = summary.totals.freed;
  // Told as the run's own lines are: on the screen, and on standard output
  // when there is no terminal (cron mails it to the sysop).
  Say("Writing the bank's report...", 7);
  FlushSaid();
  const std::string failure = ReportAfterMaintenance(day, summary.records);
  if (!failure.empty()) {
    Say("  - The report was not written: " + failure, 12);
    // Without a terminal the failure also goes to standard error, where
    // cron and a service's journal single it out (the run is done all the
    // same).
    if (!ConsoleHasTerminal()) SayFailure("the bank's report was not written: " + failure);
  }
  SetLocalColour(7, 0);
  FlushSaid();
}

}  // namespace kv
