// What ends a call, checked at the points where the door may stop.
#include "doorkit/call_guard.h"

#include <string>

#include "doorkit/call_time.h"
#include "doorkit/call_watch.h"
#include "doorkit/door_exit.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "driver/serial.h"

namespace kv {

namespace {

constexpr int kDay = 86400;

// True once the clock has reached the deadline. The deadline is kept within
// the day, so an input begun just before midnight still times out.
bool DeadlineReached(int now, int deadline) {
  int past = ((now - deadline) % kDay + kDay) % kDay;
  return past < kDay / 2;
}

[[noreturn]] void KeyboardTimeOut() {
  DoorPrint("Sorry, but your keyboard time has expired!", 1, 1, 12);
  ExitDoor();
}

// The colours in use when a warning comes between two prints: the
// warning's red is not left on for the text and keys that follow.
void SelectColoursAgain(int fg, int bg) {
  std::string seq;
  SelectColour(seq, fg, bg);
  SendRemote(seq);
}

void Warn(int minutes, const char* text, float left) {
  if (gDoor.LastWarning != minutes && left == static_cast<float>(minutes)) {
    const int fg = gDoor.CurrentFg, bg = gDoor.CurrentBg;
    NewLines(1);
    DoorPrint(text, 1, 1, 12);
    gDoor.LastWarning = minutes;
    SelectColoursAgain(fg, bg);
  }
}

// The 5, 3 and 1-minute warnings, and the end of the call at 0.
void TimeWarnings(float left) {
  Warn(5, "You have 5 minutes remaining.", left);
  Warn(3, "You have 3 minutes remaining.", left);
  Warn(1, "You have 1 minute remaining.", left);
  if (gDoor.LastWarning != 99 && left <= 0) {
    NewLines(2);
    gDoor.LastWarning = 99;
    DoorPrint("Sorry, but your time is up!", 1, 1, 12);
    ExitDoor();
  }
}

}  // namespace

void CheckCarrier() {
  if (gDoor.Exiting == 1) return;
  if (LineGivenUp()) ExitDoor();
  if (CarrierPresent() == 0) CarrierLoss();
}

bool CallerLineQuiet() {
  return gDoor.BaudRate != 1 && !LineGivenUp() && ComLineQuiet(gDoor.ComPort);
}

void CheckCall() {
  CheckCarrier();
  if (gDoor.Exiting == 1) return;
  TimeWarnings(NoteTimeLeft());
}

void CheckCallAtInput(int keyboardDeadline) {
  CheckCall();
  if (gDoor.Exiting == 0 && DeadlineReached(WholeSeconds(), keyboardDeadline)) KeyboardTimeOut();
}

void CheckCallWhileWaiting(double waitedSeconds) {
  if (!CallUnderway()) return;
  CheckCall();
  if (gDoor.Exiting == 0 && waitedSeconds >= gDoor.InactivitySeconds) KeyboardTimeOut();
}

void CarrierLoss() {
  LoseLine("Carrier Dropped...");
  ExitDoor();
}

}  // namespace kv
