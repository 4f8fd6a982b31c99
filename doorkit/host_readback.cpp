// The bank on a host that reads nothing back.
#include "doorkit/host_readback.h"

#include "doorkit/door_output.h"
#include "doorkit/door_state.h"

namespace kv {

// Call it before making a move. Only setting 1 refuses; with 0 or 2 nothing is printed and the
// move may go on.
bool HostRefusesMove() {
  if (gDoor.ReadsNothingBack != 1) return false;
  DoorPrint("This board does not take the bank's minutes and kilobytes back from the door,", 0, 1, 15);
  DoorPrint("so nothing can be deposited, withdrawn or borrowed here.", 0, 1, 15);
  return true;
}

void ShowGameNotice() {
  if (gDoor.ReadsNothingBack != 2) return;
  DoorPrint("Note: on this board the bank is a game. Minutes and kilobytes moved here", 0, 1, 14);
  DoorPrint("do not change your real time or downloads on the board.", 0, 1, 14);
  // The macro stands for the Press-a-key prompt, which holds the notice until the caller answers.
  DoorPrintPlain("@WAIT@", 1);
}

}  // namespace kv
