// Watching the line while output waits for room on it: a caller who has
// hung up, or stopped reading, must not keep the node. Such a wait lies
// inside printing, so it never ends the call itself: when it may go on no
// longer, the line is given up (the reason shown locally, local mode from
// there on, the port closed so that nothing more waits for it), the print
// goes on locally, and the next check of the call (call_guard.h) ends it.
// Owns nothing; reads the call's state in DoorState.
#pragma once

#include <string>

namespace kv {

// True once the door has a call (InitDoor has run); the maintenance run
// has none, and its waits watch nothing of a caller.
bool CallUnderway();

// Gives the line up when the caller has hung up (or the board sent SIGHUP
// or SIGTERM), when no time is left, or when waitedSeconds has reached the
// keyboard time-out; returns at once otherwise.
void WatchLineWhileWaiting(double waitedSeconds);

// The line is lost: why is shown locally, the door goes on in local mode
// (nothing more is sent to the caller) and LineGivenUp is true from here on.
void LoseLine(const std::string& why);

// True once the line is lost: given up here or its carrier gone. The call
// ends at the next check.
bool LineGivenUp();

}  // namespace kv
