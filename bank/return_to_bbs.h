// The way back to the BBS from the main menu's "Q": store the account,
// settle QuickBBS's exit file, close the bank files, show the sign-off
// screen and leave through ExitDoor.
#pragma once

namespace kv {

[[noreturn]] void ReturnToBbs();

}  // namespace kv
