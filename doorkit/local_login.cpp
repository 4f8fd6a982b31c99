// Local log-in.
#include "doorkit/local_login.h"

#include <algorithm>
#include <cmath>

#include "doorkit/call_time.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "driver/local_screen.h"
#include "platform/platform.h"

namespace kv {

namespace {

// Milliseconds until the keyboard time-out counted from lastKey falls due
// (at least 1, at most a minute): the prompt sleeps until then instead of
// looking at the clock every second.
int MsToTimeOut(int lastKey) {
  const double now = CallClock();
  const double waited = std::fmod(now - lastKey + 86400.0, 86400.0);
  const double left = gDoor.InactivitySeconds - waited;
  return std::clamp(static_cast<int>(std::ceil(left * 1000.0)), 1, 60000);
}

}  // namespace

std::string LocalLine(int maxLen) {
  std::string line;
  int lastKey = WholeSeconds();
  for (;;) {
    if (ConsoleHungUp()) EndProgram(1);  // nobody left to sign in
    std::string key = ConsoleKey();
    if (key.empty()) {
      // Nobody at the console for the keyboard time-out: give up rather
      // than wait for ever.
      if ((WholeSeconds() - lastKey + 86400) % 86400 >= gDoor.InactivitySeconds) {
        LocalWrite("", 1);
        LocalWrite("Sorry, but your keyboard time has expired!", 1);
        EndProgram(1);
      }
      WaitForInput(-1, MsToTimeOut(lastKey));
      continue;
    }
    lastKey = WholeSeconds();
    unsigned char c = static_cast<unsigned char>(key[0]);
    if (key.size() > 1 || c == 0) continue;
    if (c == 13) break;
    if (c == 8) {
      if (!line.empty()) {
        line.pop_back();
        LocalWrite("\b \b", 0);
      }
      continue;
    }
    if (c < 32 || static_cast<int>(line.size()) >= maxLen) continue;
    line.push_back(static_cast<char>(c));
    LocalWrite(key, 0);
  }
  LocalWrite("", 1);
  return line;
}

void LocalLogIn() {
  gDoor.BaudRate = 1;
  gDoor.ComPort = 0;
  gCaller.ByteLimit = 999;
  gCaller.UserRecord = 0;
  gCaller.Conference = 0;

  SetLocalColour(7, 0);
  WinClear(gDoor.Window);
  // A blank name would sign nobody in: the question is asked again.
  std::string name;
  while (name.empty()) {
    SetLocalColour(14, 0);
    LocalWrite("Please enter your full complete name? ", 0);
    SetLocalColour(15, 0);
    name = CleanName(LocalLine(40));
  }
  gCaller.UserName = UpperCase(name);
  SetLocalColour(10, 0);
  LocalWrite("Do you want ANSI graphics (Y/N)? ", 0);
  SetLocalColour(15, 0);
  std::string answer = LocalLine(3);
  gDoor.AnsiOn = !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y') ? 1 : 0;

  gCaller.StartMinutes = 500;
  gCaller.PageBell = -1;
  gCaller.CallerAlarm = -1;
  gCaller.DisplayFlag = 0;
  gCaller.PrinterFlag = 0;
  gCaller.NodeNumber = 1;
  CommonStepsAfterReading();
}

}  // namespace kv
