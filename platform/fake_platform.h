// Test controls of the in-memory platform: a clock that tests set and move,
// and a local keyboard fed from a script. A scripted key becomes readable
// only once the door waits for input, as a key typed at a prompt would;
// while nothing is scripted, waiting moves the clock on by the wait's
// timeout, so time-outs and warnings happen at once.
#pragma once

#include <functional>
#include <string>

namespace kv {

// Clock 12:00:00 on 12-14-2026, no keys, blank video page.
void FakeReset();
// Sets the clock to a moment of the day (and the date shown). Time passes
// to get there: the monotonic clock moves on by the time from the old
// moment of the day to the new one (less than a day).
void FakeSetClock(int hour, int minute, double second, int month = 12, int day = 14,
                  int year = 2026);
// Moves the clock on; passing midnight moves the date one day.
void FakeAdvance(double seconds);
// Makes the wall clock alone jump by the given seconds (3600 when daylight
// saving starts, -3600 when it ends) once afterSeconds more have passed;
// with afterSeconds 0 it jumps at once. The monotonic clock never jumps.
void FakeWallJump(double seconds, double afterSeconds = 0);
// Scripts keys, one character each, typed after the given delay from the
// moment the previous scripted key was taken.
void FakeType(const std::string& keys, double delaySeconds = 0);
// Scripts a key that is already waiting, typed while the door was busy:
// the next look at the keyboard takes it, with no wait before it. Only
// when no other key is scripted.
void FakeTypeAhead(char key);
// Scripts one extended key (character 0 and the scan code).
void FakeTypeExtended(int scanCode, double delaySeconds = 0);
// Scripts an action in place of a key: it runs when the door next looks
// at the keyboard after the delay, as something another node does while
// this caller sits at a prompt.
void FakeAct(std::function<void()> action, double delaySeconds = 0);
// Keys scripted and not yet taken.
int FakeKeysPending();
// Number of local beeps sounded.
int FakeBeeps();
// Number of times the door waited for input (each a wake-up when it ends).
int FakeWaits();
// The console's terminal goes away.
void FakeHangUpConsole();
// What the sysop does in the command interpreter (run each time RunShell
// is called; it may move the clock, type for the caller or raise an error).
void FakeOnShell(std::function<void()> action);
// Number of times the command interpreter was run.
int FakeShellRuns();

}  // namespace kv
