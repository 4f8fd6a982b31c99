// MAINT.DAT: three text lines, the last the date (mm-dd-yyyy) of the last
// maintenance run, so that a second run on the same day stops at once.
#pragma once

#include <optional>
#include <string>

namespace kv {

// The date on line 3 with trailing blanks cut; none when the file has
// fewer than three lines or line 3 is no mm-dd-yyyy date.
std::optional<std::string> LastMaintenanceDate();

// Records the date of a finished run: MAINT.DAT written anew.
void WriteMaintDat(const std::string& date);

}  // namespace kv
