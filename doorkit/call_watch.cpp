// What ends a call while the door waits on something other than a key.
#include "doorkit/call_watch.h"

#include "doorkit/call_time.h"
#include "doorkit/door_exit.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"

namespace kv {

namespace {

// The line is given up as on a hang-up: nothing more goes to the caller,
// and the exit does not pause for him.
[[noreturn]] void GiveUpLine(const std::string& why) {
  SetLocalColour(12, 0);
  LocalWrite("", 1);
  LocalWrite(why, 1);
  gDoor.CarrierLost = 1;
  gDoor.BaudRate = 1;
  ExitDoor();
}

}  // namespace

bool CallUnderway() { return gDoor.BaudRate != 0; }

void WatchCallWhileWaiting(double waitedSeconds, bool forTheLine) {
  if (!CallUnderway()) return;
  if (CarrierPresent() == 0) CarrierLoss();
  gDoor.TimeLeft = MinutesLeft();
  const bool timeUp = gDoor.TimeLeft <= 0;
  const bool idle = waitedSeconds >= gDoor.InactivitySeconds;
  if (forTheLine) {
    if (timeUp) GiveUpLine("Time is up; the caller reads nothing more.");
    if (idle) GiveUpLine("The caller has read nothing for too long.");
    return;
  }
  if (gDoor.TimeLeft < 7) TimeWarnings(gDoor.TimeLeft);
  if (idle) {
    DoorPrint("Sorry, but your keyboard time has expired!", 1, 1, 12);
    ExitDoor();
  }
}

}  // namespace kv
