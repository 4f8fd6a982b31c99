// Door input: the prompt-and-answer loop, the caller's keys, the carrier
// test and the timed pause.
#include "doorkit/caller_text.h"
#include "doorkit/door_input.h"

#include <algorithm>
#include <cmath>

#include "doorkit/call_guard.h"
#include "doorkit/call_time.h"
#include "doorkit/door_output.h"
#include "doorkit/door_port.h"
#include "doorkit/door_state.h"
#include "doorkit/status_line.h"
#include "doorkit/sysop_chat.h"
#include "driver/serial.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

namespace {

constexpr int kDay = 86400;
constexpr int kCarrierCheckMs = 200;  // longest sleep of a pause between carrier tests

bool RemoteMode() { return gDoor.BaudRate != 1; }

// Milliseconds until the next moment the loop must act on by itself: the
// next minute (minutes left and the clock on the status line change then)
// or the inactivity deadline.
int WaitMilliseconds(int deadline) {
  double now = std::fmod(CallClock(), kDay);
  // Minutes left change on the call clock, the time shown on the wall clock.
  double toMinute = std::min(60.0 - std::fmod(now, 60.0), 60.0 - std::fmod(SecondsSinceMidnight(), 60.0));
  int secondsToDeadline = ((deadline - static_cast<int>(now)) % kDay + kDay) % kDay;
  double toDeadline = secondsToDeadline - (now - std::floor(now));
  double wait = std::min(toMinute, toDeadline);
  return std::clamp(static_cast<int>(std::ceil(wait * 1000.0)), 1, 60000);
}

void SelectInputColour(int colour) {
  std::string seq;
  SelectColour(seq, colour, gDoor.CurrentBg);
  SendRemote(seq);
}

void ShowPrompt(const std::string& prompt, int lineEnds, int colour, int typing) {
  ResetLineCount();
  DoorPrint(prompt, 0, 0, colour);
  if (lineEnds > 0) NewLines(lineEnds);
  DoorPrint(CallerText(gDoor.InputText), 0, 0, typing);
  SelectInputColour(typing);
}

// The door's typing colour made an input's own for as long as it lasts.
class TypingColour {
 public:
  explicit TypingColour(int colour) : saved_(gDoor.InputColour) {
    if (colour >= 0) gDoor.InputColour = colour;
  }
  ~TypingColour() { gDoor.InputColour = saved_; }
  TypingColour(const TypingColour&) = delete;
  TypingColour& operator=(const TypingColour&) = delete;
  int colour() const { return gDoor.InputColour; }

 private:
  int saved_;
};

// Ends a line of input: a line end unless the caller asked for none.
void FinishLine() {
  if (gDoor.SuppressLineEnd != 1) NewLines(1);
  if (gDoor.SuppressLineEnd == 1) gDoor.SuppressLineEnd = 0;
}

const std::string kF10 = std::string(1, '\0') + static_cast<char>(68);

}  // namespace

void DoorInput(const std::string& prompt, int lineEnds, int maxLen, int colour, const std::string& validKeys,
               int typingColour) {
  const TypingColour typing(typingColour);
  int deadline = NewDeadline();
  ChatState chat;
  std::string shownClock;
  float shownLeft = 0;

  if (lineEnds == 5) {
    ChatStart(chat, maxLen);
  } else {
    gDoor.InputText.clear();
    ShowPrompt(prompt, lineEnds, colour, typing.colour());
  }

  for (;;) {
    CheckCallAtInput(deadline);
    if (chat.on == 1 && chat.wrapped == 0 && LocalColumn() == kScreenCols - 1) {
      ChatWrap(chat);
      continue;
    }
    std::string clock = TimeOfDay().substr(0, 5);
    if (clock != shownClock || gDoor.TimeLeft != shownLeft) {
      shownClock = clock;
      shownLeft = gDoor.TimeLeft;
      StatusLine();
    }

    std::string key = ConsoleKey();
    if (key == kF10 && chat.on == 0 && SysopKeysOn()) {
      ChatStart(chat, maxLen);
      continue;
    }
    if (!key.empty() && key[0] == '\0') {
      SysopKey(key, deadline);
      continue;
    }
    if (key == "\x1b" && chat.on == 1) {
      ChatEnd(chat, maxLen);
      if (lineEnds == 5) return;
      ShowPrompt(prompt, lineEnds, colour, typing.colour());
      continue;
    }
    bool fromCaller = false;
    if (key.empty()) {
      key = CallerKey();
      fromCaller = true;
    }
    if (key.empty()) {
      WaitForInput(RemoteWaitHandle(), WaitMilliseconds(deadline));
      continue;
    }

    unsigned char c = static_cast<unsigned char>(key[0]);
    // Control keys are filtered; code page 437's letters and signs (128 and
    // up: é, ½) are characters like any other.
    if (gDoor.FilterControlKeys == 1 && c < 32 && c != 13 && c != 8) continue;
    if (c == 13) {
      if (chat.on == 1) {
        chat.wrapped = 0;
        gDoor.InputText.clear();
        LineEndUncounted();
        continue;
      }
      FinishLine();
      return;
    }
    if (c == 8) {
      EraseLastChar(gDoor.InputText);
      continue;
    }
    const std::string& keys = chat.on == 1 ? gDoor.AllKeys : validKeys;
    if (keys.find(static_cast<char>(c)) == std::string::npos) continue;
    if (maxLen == -1) {
      gDoor.InputText = key;
      EchoKey(key);
      FinishLine();
      return;
    }
    if (maxLen > 0 && static_cast<int>(gDoor.InputText.size()) >= maxLen) continue;
    gDoor.InputText += key;
    if (chat.on == 1) {
      SelectInputColour(fromCaller ? typing.colour() : 10);
      chat.wrapped = 0;
    }
    deadline = NewDeadline();
    EchoKey(key);
  }
}

int NewDeadline() { return (WholeSeconds() + gDoor.InactivitySeconds) % kDay; }

std::string CallerKey() {
  if (!RemoteMode()) return "";
  int waiting = 0;
  RemoteWaiting(waiting);
  std::string key;
  if (waiting >= 1) RemoteKey(key);
  return key;
}

int CarrierPresent() {
  // In local mode the console is the line: its hang-up is a lost carrier
  // (once; the carrier-loss steps then run to their end).
  if (!RemoteMode()) return ConsoleHungUp() && gDoor.CarrierLost == 0 ? 0 : 1;
  ModemStatus status;
  ComModemStatus(gDoor.ComPort, status);
  return status.carrierDetect;
}

bool PauseWhileCarrier(int seconds) {
  // Whole seconds of the call clock, which neither jumps nor wraps.
  const double end = std::floor(CallClock()) + seconds;
  for (;;) {
    double now = CallClock();
    if (std::floor(now) >= end) return true;
    if (CarrierPresent() == 0) return false;
    // Sleep to the next second, in slices short enough that a hang-up is
    // seen at once.
    double frac = now - std::floor(now);
    int toNextSecond = static_cast<int>(std::ceil((1.0 - frac) * 1000.0));
    SleepMs(std::clamp(toNextSecond, 1, kCarrierCheckMs));
  }
}

void Pause(int seconds) {
  CheckCarrier();
  if (!PauseWhileCarrier(seconds)) CheckCarrier();
}

void EchoKey(const std::string& key) {
  const std::string& shown = gDoor.EchoText.empty() ? key : gDoor.EchoText;
  LocalWrite(shown, 0);
  SendRemote(shown);
}

void EraseLastChar(std::string& text) {
  if (text.empty()) return;
  text.pop_back();
  LocalWrite("\b \b", 0);
  SendRemote("\b \b");
}

void EraseBack(int column) {
  int times = LocalColumn() - column;
  for (int i = 0; i < times; ++i) {
    LocalWrite("\b \b", 0);
    if (RemoteMode()) SendRemote("\b \b");
  }
}

}  // namespace kv
