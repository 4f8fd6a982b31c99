// The bank's main menu and its about screen.
#pragma once

namespace kv {

// Draws the menu and serves answers until the caller quits.
void MainMenu();
// The about screen.
void AboutScreen();

}  // namespace kv
