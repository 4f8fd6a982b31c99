// The program-wide error handler: reports a run-time failure on the local
// screen, appends its line to KVERROR.LOG and ends the program.
//
// The log line names who was on ("maintenance" only for the maintenance
// run) and ends with the cause (the file and what went wrong). On a
// terminal that may be the caller's the screen shows only that the bank
// had to stop: the cause and the sysop's advice stay in the log.
#pragma once

#include "platform/platform.h"

namespace kv {

// Marks this run as the maintenance run, for the log line.
void ErrorsFromMaintenance();
[[noreturn]] void ErrorHandler(const BasicError& error);

}  // namespace kv
