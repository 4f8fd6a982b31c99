// The door's main program, callable in-process: one run of KELVANE for one
// command line.
#pragma once

#include <string>

#include "platform/build_info.h"

namespace kv {

// The door's version, as the status line and the sign-off show it.
constexpr const char* kDoorVersion = kVersionTag;
// The first words that ask for the usage screen.
bool IsHelpWord(const std::string& word);

// Runs the door for one command line (as the BBS passes it) and returns the
// program's exit code.
int RunKelvane(const std::string& commandLine);

}  // namespace kv
