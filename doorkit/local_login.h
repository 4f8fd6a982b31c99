// The sysop's local log-in: no drop file, the caller's name and ANSI choice
// typed at the console, 500 minutes.
#pragma once

#include <string>

namespace kv {

void LocalLogIn();
// Reads a line typed at the local keyboard (at most maxLen characters),
// echoing it on the local screen.
std::string LocalLine(int maxLen);

}  // namespace kv
