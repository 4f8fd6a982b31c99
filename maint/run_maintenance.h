// The daily maintenance run (KELVANE <settings> /M): without a caller, it
// resets every account's daily counters, frees empty accounts, taxes rich
// accounts and charges interest on minute loans, and records the date in
// MAINT.DAT so that a second run on the same day changes nothing.
//
// The run holds the bank's whole-file lock from its date check to its last
// write: a second run waits for it and then finds the day done, and the
// nodes on line wait at their next lock, so each of their changes lands
// wholly before or wholly after the run. The run reads ACCOUNTS.DAT once,
// computes every pass in memory, promises its result in MAINT.JNL and
// only then writes the bank, so a run broken off (killed, disk full) is
// finished by the next run, whatever its date, with nothing done twice.
//
// Its progress goes to the local screen and, without a terminal, to
// standard output; failures to standard error; one line per run to
// MAINT.LOG. Exit status 0 when the day's run was done or had been done.
#pragma once

namespace kv {

// Runs the maintenance and ends the program.
[[noreturn]] void RunMaintenance();

}  // namespace kv
