// The bank's main menu and its about screen.
#pragma once

#include <string>

namespace kv {

// Draws the menu and serves answers until the caller quits.
void MainMenu();
// One of the ten farewell quotes, each as likely as any other; the
// generator is seeded once per run.
std::string PickFarewellQuote();
// The about screen.
void AboutScreen();

}  // namespace kv
