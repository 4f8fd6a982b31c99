// The caller's time budget and its warnings.
#include "doorkit/call_time.h"

#include <algorithm>
#include <cmath>

#include "doorkit/door_state.h"
#include "doorkit/host_account.h"
#include "platform/platform.h"

namespace kv {

double CallClock() {
  if (gDoor.ClockStartSecond < 0) {
    gDoor.ClockStartSecond = SecondsSinceMidnight();
    gDoor.ClockStartMonotonic = MonotonicSeconds();
  }
  return gDoor.ClockStartSecond + (MonotonicSeconds() - gDoor.ClockStartMonotonic);
}

int WholeSeconds() { return static_cast<int>(std::floor(CallClock())) % 86400; }

float HeldStartMinutes() { return std::clamp(gCaller.StartMinutes, 0.0f, 1439.0f); }

float MinutesLeft() {
  int now = WholeSeconds() / 60;
  int left = (static_cast<int>(gDoor.EndMinute) - now) % 1440;
  if (left < 0) left += 1440;
  return static_cast<float>(left);
}

float NoteTimeLeft() {
  gDoor.TimeLeft = MinutesLeft();
  return gDoor.TimeLeft;
}

float MinutesToHandBack() { return MinutesLeft() + std::max(0.0f, gCaller.StartMinutes - HeldStartMinutes()); }

void AdjustTime(float& minutes) {
  float left = MinutesLeft();
  if (-minutes > left) minutes = -left;
  // The end of the call is a minute of the day: a call never holds more
  // than 1439 minutes, or the count would wrap round to a few.
  if (left + minutes > 1439) minutes = 1439 - left;
  // A host that takes the bank's moves back can take no more than its
  // balance.
  if (-minutes > HostMinutesHeld()) minutes = -static_cast<float>(HostMinutesHeld());
  HostMinutesMoved(minutes);
  gDoor.TimeAdjusted += minutes;
  gDoor.EndMinute += minutes;
}

void CreditElapsed(double startSecond) {
  double now = WholeSeconds();
  if (startSecond > now) now += 86400;
  float d = std::floor(static_cast<float>((now - startSecond) / 60.0));
  gDoor.EndMinute += d;
  gDoor.TimeAdjusted += d;
}

}  // namespace kv
