// Watching the call while the door waits on something other than the
// caller's keys: a lock another node or program holds, or room on the
// line of a caller who has stopped reading. Such a wait must not keep the
// node: it gives way, within a second, to what would end the call at a
// prompt. Owns nothing; reads the call's state in DoorState.
#pragma once

namespace kv {

// True once the door has a call (InitDoor has run); the maintenance run
// has none, and its waits watch nothing of a caller.
bool CallUnderway();

// Ends the call when it may wait no longer, and returns otherwise: the
// caller's hang-up or the board's SIGHUP/SIGTERM through the carrier-loss
// steps; no time left through the time warnings; waitedSeconds at or past
// the keyboard time-out as the time-out does. With forTheLine the wait is
// for room on the line itself, so the line is given up first (nothing more
// is sent to a caller who reads nothing) and the reason is shown locally.
void WatchCallWhileWaiting(double waitedSeconds, bool forTheLine);

}  // namespace kv
