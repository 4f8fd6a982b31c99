// Giving up a line that output can no longer wait for.
#include "doorkit/call_watch.h"

#include "doorkit/call_time.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "driver/serial.h"

namespace kv {

namespace {

// The line is given up as on a hang-up: nothing more goes to the caller,
// and the exit does not pause for him. The port is closed, so a write that
// waited for room on it gives up too.
void GiveUpLine(const std::string& why) {
  LoseLine(why);
  ComCtsFlowOff(gDoor.ComPort);
  ComClose(gDoor.ComPort);
}

}  // namespace

void LoseLine(const std::string& why) {
  SetLocalColour(12, 0);
  LocalWrite("", 1);
  LocalWrite(why, 1);
  gDoor.CarrierLost = 1;
  gDoor.BaudRate = 1;
}

bool CallUnderway() { return gDoor.BaudRate != 0; }

bool LineGivenUp() { return gDoor.CarrierLost == 1; }

void WatchLineWhileWaiting(double waitedSeconds) {
  if (!CallUnderway() || gDoor.BaudRate == 1) return;
  if (CarrierPresent() == 0) {
    GiveUpLine("Carrier Dropped...");
  } else if (NoteTimeLeft() <= 0) {
    GiveUpLine("Time is up; the caller reads nothing more.");
  } else if (waitedSeconds >= gDoor.InactivitySeconds) {
    GiveUpLine("The caller has read nothing for too long.");
  }
}

}  // namespace kv
