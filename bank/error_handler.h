// The program-wide error handler: reports a run-time failure on the local
// screen, appends its line to KVERROR.LOG and ends the program.
#pragma once

#include <string>

namespace kv {

[[noreturn]] void ErrorHandler(int number, const std::string& logged = "");

}  // namespace kv
