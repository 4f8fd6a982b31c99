// The way back to the BBS from the main menu's "Q": the caller's account is
// stored, QuickBBS's exit file settled, the bank files closed, the sign-off
// screen shown, and the door left through ExitDoor, which writes the drop
// file back with the new time.
#include "bank/return_to_bbs.h"

#include <string>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "bank/exit_info.h"
#include "doorkit/door_exit.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"

namespace kv {

namespace {

// "Kelvane" in CP437 double-line box characters:
//   ║  ╔╝ ╔════ ║     ║   ║ ╔═══╗ ╔╗  ║ ╔════
//   ║ ╔╝  ║     ║     ║   ║ ║   ║ ║╚╗ ║ ║
//   ╠═╣   ╠═══  ║     ╚╗ ╔╝ ╠═══╣ ║ ║ ║ ╠═══
//   ║ ╚╗  ║     ║      ║ ║  ║   ║ ║ ╚╗║ ║
//   ║  ╚╗ ╚════ ╚════  ╚═╝  ║   ║ ║  ╚╝ ╚════
constexpr const char* kBanner[5] = {
    " \xBA  \xC9\xBC \xC9\xCD\xCD\xCD\xCD \xBA     \xBA   \xBA "
    "\xC9\xCD\xCD\xCD\xBB \xC9\xBB  \xBA \xC9\xCD\xCD\xCD\xCD",
    " \xBA \xC9\xBC  \xBA     \xBA     \xBA   \xBA "
    "\xBA   \xBA \xBA\xC8\xBB \xBA \xBA",
    " \xCC\xCD\xB9   \xCC\xCD\xCD\xCD  \xBA     \xC8\xBB \xC9\xBC "
    "\xCC\xCD\xCD\xCD\xB9 \xBA \xBA \xBA \xCC\xCD\xCD\xCD",
    " \xBA \xC8\xBB  \xBA     \xBA      \xBA \xBA  "
    "\xBA   \xBA \xBA \xC8\xBB\xBA \xBA",
    " \xBA  \xC8\xBB \xC8\xCD\xCD\xCD\xCD \xC8\xCD\xCD\xCD\xCD  \xC8\xCD\xBC  "
    "\xBA   \xBA \xBA  \xC8\xBC \xC8\xCD\xCD\xCD\xCD",
};

void SignOffScreen() {
  DoorPrint(" Thanks for using", 0, 1, 14);
  for (const char* line : kBanner) DoorPrint(line, 0, 1, 12);
  const std::string& version = gDoor.DoorVersion;
  DoorPrint(" Version @X0F" + (version.empty() ? version : version.substr(1)), 0, 1, 14);
  DoorPrint(" Your minutes and kilobytes, kept safe until your next call.", 0, 1, 14);
  DoorPrint(" " + std::string(44, '\xCD'), 0, 1, 14);
  NewLines(2);
  DoorPrint(" HAVE A NICE DAY!!!!", 0, 1, 26);
  NewLines(2);
  Pause(3);
}

}  // namespace

void ReturnToBbs() {
  ClearScreen();
  SaveAccount();
  SettleExitInfo();
  CloseBankFiles();
  SignOffScreen();
  ExitDoor();
}

}  // namespace kv
