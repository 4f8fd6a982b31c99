// The one place where the door notices that a call must end: the caller's
// hang-up (the board's SIGHUP and SIGTERM reach the door as a lost
// carrier), a line given up while output waited for room on it, the end of
// the time left and the keyboard time-out. Printing never ends a call and
// never checks the time: the input loop, the pauses, the lock waits and the
// bank's steps call these routines at known points (where the caller waits
// for keys, around a long display, where a step has just moved the caller's
// minutes), and the call ends here the normal way, through ExitDoor. The
// 5, 3 and 1-minute warnings are given here too. Owns LastWarning of
// DoorState.
#pragma once

namespace kv {

// A lost carrier ends the call through the carrier-loss steps; a line
// already given up ends it through ExitDoor. Nothing once ExitDoor has begun.
void CheckCarrier();
// True while the caller's line is up and quiet: a remote call whose line
// is not given up, its carrier present, nothing received from the caller
// and no hang-up signal come. CheckCarrier and RemoteWaiting have nothing
// to find then; a display asks this at every line in their place.
bool CallerLineQuiet();
// CheckCarrier, then the minutes left: a warning at 5, 3 and 1 minute
// (once each), and the end of the call when none are left.
void CheckCall();
// CheckCall for an input: the keyboard time-out ends the call once the
// clock (WholeSeconds) has reached keyboardDeadline, a second of the day.
void CheckCallAtInput(int keyboardDeadline);
// CheckCall for a wait on something other than a key (a lock another node
// holds): the keyboard time-out ends the call once waitedSeconds reaches
// it. Nothing when the door has no call (the maintenance run).
void CheckCallWhileWaiting(double waitedSeconds);
// The carrier-loss steps: "Carrier Dropped..." locally, local mode from
// here on, and the end of the call through ExitDoor.
[[noreturn]] void CarrierLoss();

}  // namespace kv
