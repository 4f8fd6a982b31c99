// The daily maintenance run (KELVANE <settings> /M): without a caller, it
// resets every account's daily counters, frees empty accounts, taxes rich
// accounts and charges interest on minute loans, and records the date in
// MAINT.DAT so that a second run on the same day changes nothing. Its
// progress goes to the local screen only.
#pragma once

namespace kv {

// Runs the maintenance and ends the program. Each record is changed under
// its lock on the record as it stands on disk, so the run and door
// processes on line at the same time never undo each other's changes.
[[noreturn]] void RunMaintenance();

}  // namespace kv
