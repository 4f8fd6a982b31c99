// KVSETUP's frame: the title picture, the choice of the settings file, the
// main menu and the exit that writes the settings file.
#pragma once

#include <string>

namespace kv {

// Runs the installer; firstArgument is the optional settings file name of
// its command line. Returns the exit code: 0 after "Quit Installation", 1
// when a file could not be read or written, in which case report says
// which and why (the program has not written anything more).
int RunKvsetup(const std::string& firstArgument, std::string& report);

}  // namespace kv
