// The step after a day's run: none yet.
#include "maint/after_run.h"

namespace kv {

void AfterMaintenance(const DaySummary&) {}

}  // namespace kv
