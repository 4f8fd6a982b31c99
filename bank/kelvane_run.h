// The door's main program, callable in-process: one run of KELVANE for one
// command line.
#pragma once

#include <string>

namespace kv {

// Runs the door for one command line (as the BBS passes it) and returns the
// program's exit code.
int RunKelvane(const std::string& commandLine);

}  // namespace kv
