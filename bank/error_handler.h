// The program-wide error handler: reports a run-time failure on the local
// screen, appends its line to KVERROR.LOG and ends the program.
#pragma once

namespace kv {

[[noreturn]] void ErrorHandler(int number);

}  // namespace kv
