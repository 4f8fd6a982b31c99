// The bank's main program and main menu.
#pragma once

#include <string>

namespace kv {

// Runs the door for one command line (as the BBS passes it) and returns the
// program's exit code. Every end of the program comes back here.
int RunKelvane(const std::string& commandLine);
// Draws the menu and serves answers until the caller quits.
void MainMenu();
// The about screen.
void AboutScreen();

}  // namespace kv
