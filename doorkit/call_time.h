// The caller's time budget, held as the minute of the day at which the call
// must end (EndMinute), so that no timer runs: every print and every check
// of the call recomputes the minutes left from the clock. Owns EndMinute,
// TimeAdjusted, TimeLeft and the call clock of DoorState; the start of the
// call (door_startup.cpp) gives the first three their first values.
//
// The call clock: every length of time (minutes left, deadlines, pauses,
// a chat's minutes, the minutes spent in the door) is measured on the time
// of day at which the clock was first read, moved on by a clock that never
// jumps. So daylight saving and a sysop setting the clock neither give nor
// take a caller's minute; the time of day shown stays the real one.
#pragma once

namespace kv {

// The minutes the call started with as the door holds them: the BBS's
// StartMinutes kept within one day (0 to 1439), since the end of the call
// is a minute of the day. What the caller banked is measured against this.
float HeldStartMinutes();
// Minutes the caller has left, 0 to 1439.
float MinutesLeft();
// The minutes to hand back to the BBS: those left, plus what the held
// start cut off a start of more than 1439, so that a caller the BBS gave
// more gets back all that was not spent or banked.
float MinutesToHandBack();
// Adds minutes to the call (negative: takes them away), never taking more
// than are left or than a host that takes the bank's moves back can take;
// minutes receives the amount applied.
void AdjustTime(float& minutes);
// Gives back the whole minutes elapsed since startSecond (of the day).
void CreditElapsed(double startSecond);
// The minutes left, kept in TimeLeft as the figure the door shows.
float NoteTimeLeft();
// Seconds since midnight on the call clock, with fraction; it goes on past
// 86400 after midnight rather than wrap.
double CallClock();
// Whole seconds since midnight on the call clock, 0 to 86399.
int WholeSeconds();

}  // namespace kv
