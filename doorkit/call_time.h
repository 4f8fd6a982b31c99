// The caller's time budget, held as the minute of the day at which the call
// must end (EndMinute), so that no timer runs: every print and every pass of
// the input loop recomputes the minutes left from the clock. Owns EndMinute,
// TimeAdjusted, LastWarning and TimeCheckFlag of DoorState.
#pragma once

namespace kv {

// Minutes the caller has left, 0 to 1439.
float MinutesLeft();
// Adds minutes to the call (negative: takes them away), never taking more
// than are left; minutes receives the amount applied.
void AdjustTime(float& minutes);
// Gives back the whole minutes elapsed since startSecond (of the day).
void CreditElapsed(double startSecond);
// The 5, 3 and 1-minute warnings, and the end of the call at 0.
void TimeWarnings(float left);
// Whole seconds since midnight.
int WholeSeconds();

}  // namespace kv
