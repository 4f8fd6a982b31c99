// The in-memory platform for tests: a clock that tests move, a scripted
// local keyboard, and a console that only keeps the video page.
#include "platform/fake_platform.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <utility>

#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

namespace {

struct ScriptedKey {
  std::string key;
  double delay;
  std::function<void()> action;  // run instead of giving a key
};

struct FakeState {
  double second = 12 * 3600.0;  // of the day
  int month = 12, day = 14, year = 2026;
  std::deque<ScriptedKey> script;
  double nextDue = -1;   // absolute time (seconds since the fake epoch) the head becomes due
  double elapsed = 0;    // seconds moved since reset, for due times
  bool headReady = false;
  int beeps = 0;
  int waits = 0;
  bool hungUp = false;
  double jumpAt = -1;  // elapsed time at which the wall clock jumps
  double jump = 0;
  std::function<void()> shell;
  int shellRuns = 0;
};

FakeState g;

int DaysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Arms the head of the script: its due time counts from now.
void ArmHead() {
  g.headReady = false;
  g.nextDue = g.script.empty() ? -1 : g.elapsed + g.script.front().delay;
}

// Both clocks are kept on a grid of microseconds, so that many short waits
// add up to whole seconds exactly on both of them.
double Micro(double seconds) { return std::round(seconds * 1e6) / 1e6; }

// Moves the wall clock and its date by seconds, either way.
void ShiftWall(double seconds) {
  g.second = Micro(g.second + seconds);
  while (g.second >= 86400.0) {
    g.second -= 86400.0;
    if (++g.day > DaysInMonth(g.month, g.year)) {
      g.day = 1;
      if (++g.month > 12) {
        g.month = 1;
        ++g.year;
      }
    }
  }
  while (g.second < 0) {
    g.second += 86400.0;
    if (--g.day < 1) {
      if (--g.month < 1) {
        g.month = 12;
        --g.year;
      }
      g.day = DaysInMonth(g.month, g.year);
    }
  }
}

}  // namespace

void FakeReset() {
  g = FakeState{};
  VideoReset();
}

void FakeSetClock(int hour, int minute, double second, int month, int day, int year) {
  double target = hour * 3600.0 + minute * 60.0 + second;
  g.elapsed = Micro(g.elapsed + std::fmod(target - g.second + 86400.0, 86400.0));
  g.second = target;
  g.month = month;
  g.day = day;
  g.year = year;
}

void FakeAdvance(double seconds) {
  if (g.jumpAt >= 0 && g.elapsed + seconds >= g.jumpAt) {
    double before = Micro(g.jumpAt - g.elapsed);
    g.elapsed = g.jumpAt;
    ShiftWall(before + g.jump);
    g.jumpAt = -1;
    FakeAdvance(seconds - before);
    return;
  }
  g.elapsed = Micro(g.elapsed + seconds);
  ShiftWall(seconds);
}

void FakeWallJump(double seconds, double afterSeconds) {
  if (afterSeconds <= 0) {
    ShiftWall(seconds);
    return;
  }
  g.jumpAt = Micro(g.elapsed + afterSeconds);
  g.jump = seconds;
}

void FakeType(const std::string& keys, double delaySeconds) {
  bool wasEmpty = g.script.empty();
  for (size_t i = 0; i < keys.size(); ++i) {
    g.script.push_back({std::string(1, keys[i]), i == 0 ? delaySeconds : 0, nullptr});
  }
  if (wasEmpty) ArmHead();
}

void FakeTypeAhead(char key) {
  if (!g.script.empty()) return;
  FakeType(std::string(1, key));
  g.headReady = true;
}

void FakeTypeExtended(int scanCode, double delaySeconds) {
  bool wasEmpty = g.script.empty();
  std::string key(1, '\0');
  key.push_back(static_cast<char>(scanCode));
  g.script.push_back({key, delaySeconds, nullptr});
  if (wasEmpty) ArmHead();
}

void FakeAct(std::function<void()> action, double delaySeconds) {
  bool wasEmpty = g.script.empty();
  g.script.push_back({"", delaySeconds, std::move(action)});
  if (wasEmpty) ArmHead();
}

int FakeKeysPending() { return static_cast<int>(g.script.size()); }
int FakeBeeps() { return g.beeps; }
int FakeWaits() { return g.waits; }
void FakeHangUpConsole() { g.hungUp = true; }
void FakeOnShell(std::function<void()> action) { g.shell = std::move(action); }
int FakeShellRuns() { return g.shellRuns; }

// ---- platform routines ----

double SecondsSinceMidnight() { return g.second; }
double MonotonicSeconds() { return g.elapsed; }
double MonotonicCoarseSeconds() { return g.elapsed; }

std::string TimeOfDay() {
  int s = static_cast<int>(std::floor(g.second));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

std::string DateText() {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", g.month, g.day, g.year);
  return buf;
}

void ConsoleOpen() {}
void ConsoleClose() {}
bool ConsoleHasTerminal() { return false; }
bool ConsoleWipesAtClose() { return false; }
bool ConsoleHungUp() { return g.hungUp; }
void ConsolePaint() {}
void ConsoleBeep(int, int) { ++g.beeps; }

std::string ConsoleKey() {
  if (!g.headReady || g.script.empty()) return "";
  ScriptedKey head = std::move(g.script.front());
  g.script.pop_front();
  ArmHead();
  if (head.action) head.action();
  return head.key;
}

void WaitForInput(int /*portFd*/, int timeoutMs) {
  ++g.waits;
  double timeout = timeoutMs / 1000.0;
  if (g.script.empty()) {
    FakeAdvance(timeout);
    return;
  }
  double wait = g.nextDue - g.elapsed;
  if (wait > timeout) {
    FakeAdvance(timeout);
    return;
  }
  if (wait > 0) FakeAdvance(wait);
  g.headReady = true;
}

void RunShell() {
  ++g.shellRuns;
  if (g.shell) g.shell();
}

void SleepMs(int milliseconds) { FakeAdvance(milliseconds / 1000.0); }

}  // namespace kv
