// The sysop's status lines and function keys.
#include "doorkit/caller_text.h"
#include "doorkit/status_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "doorkit/door_exit.h"
#include "doorkit/dos_shell.h"
#include "doorkit/door_output.h"
#include "doorkit/door_port.h"
#include "doorkit/door_state.h"
#include "doorkit/screen_layout.h"
#include "platform/number_text.h"
#include "driver/local_screen.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

namespace {

void Toggle(float& flag) { flag = flag == -1 ? 0 : -1; }

// Everything the status lines show, and the cells they left when last
// drawn from it. The door redraws the lines before every text it shows;
// when nothing they show has changed and their rows still hold what was
// drawn, the drawing is skipped (a long display file would otherwise cost
// twice its own size in cell writes).
struct StatusShown {
  int32_t baudRate = 0;
  float node = 0;
  int networkFlag = 0;
  std::string userName;
  float printer = 0, pageBell = 0, callerAlarm = 0, exitToDos = 0, sysopNext = 0;
  int ansiOn = 0;
  float timeLeft = 0;
  std::string doorName, doorVersion, startTime, clock;
  unsigned clockChanges = 0;  // the MinuteClock's changes the clock is of
};

struct StatusDrawn {
  bool valid = false;
  StatusShown shown;
  VideoCell cells[2][kScreenCols];
};

StatusDrawn gDrawn;

// The clock the lines show ("hh:mm"). The time of day is read only when the
// cheap monotonic clock says the minute last read may have turned, or a
// second after the last reading: a daylight saving change comes at a turn
// of the minute and so shows at once, a clock set by hand within a second.
struct MinuteClock {
  double readAt = 0;   // monotonic seconds
  double turnsAt = -1;
  std::string text;
  unsigned changes = 0;  // counts every new text: the drawn lines compare it
};

MinuteClock gMinute;

// The clock's text, read again when its minute may have turned.
const std::string& ShownClock() {
  const double now = MonotonicCoarseSeconds();
  // Earlier than the last reading: a test's fresh clock.
  if (now >= gMinute.turnsAt || now < gMinute.readAt) {
    // The seconds first: the text read after them is of their minute or a
    // later one, and a later one is read again at once.
    const double second = SecondsSinceMidnight();
    const std::string text = TimeOfDay().substr(0, 5);
    if (text != gMinute.text) {
      gMinute.text = text;
      ++gMinute.changes;
    }
    gMinute.readAt = now;
    gMinute.turnsAt = now + std::min(1.0, 60.0 - std::fmod(second, 60.0));
  }
  return gMinute.text;
}

StatusShown CurrentStatus() {
  const std::string& clock = ShownClock();
  return {gDoor.BaudRate,     gCaller.NodeNumber, gDoor.NetworkFlag,   gCaller.UserName,
          gCaller.PrinterFlag, gCaller.PageBell,  gCaller.CallerAlarm, gCaller.ExitToDos,
          gCaller.SysopNext,  gDoor.AnsiOn,       gDoor.TimeLeft,      gDoor.DoorName,
          gDoor.DoorVersion,  gDoor.StartTime,    clock,               gMinute.changes};
}

// Equal words at p and q.
template <typename Word>
bool SameWord(const char* p, const char* q) {
  Word x, y;
  std::memcpy(&x, p, sizeof x);
  std::memcpy(&y, q, sizeof y);
  return x == y;
}

// The same bytes, compared in place: the texts of the lines are short, and
// a call to compare them would cost more than the comparing. A text is
// compared in words, the last one ending at its end (overlapping the one
// before it).
bool SameText(const std::string& a, const std::string& b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      if (!SameWord<uint64_t>(p + i, q + i)) return false;
    }
    return SameWord<uint64_t>(p + n - 8, q + n - 8);
  }
  if (n >= 4) return SameWord<uint32_t>(p, q) && SameWord<uint32_t>(p + n - 4, q + n - 4);
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

// True when everything the lines show is as drawn. Asked before every
// text the door shows, so it compares in place instead of making a copy.
bool ShownAsDrawn(const StatusShown& d) {
  ShownClock();
  return d.baudRate == gDoor.BaudRate && d.node == gCaller.NodeNumber && d.networkFlag == gDoor.NetworkFlag &&
         d.printer == gCaller.PrinterFlag && d.pageBell == gCaller.PageBell &&
         d.callerAlarm == gCaller.CallerAlarm && d.exitToDos == gCaller.ExitToDos &&
         d.sysopNext == gCaller.SysopNext && d.ansiOn == gDoor.AnsiOn && d.timeLeft == gDoor.TimeLeft &&
         d.clockChanges == gMinute.changes && SameText(d.userName, gCaller.UserName) &&
         SameText(d.doorName, gDoor.DoorName) && SameText(d.doorVersion, gDoor.DoorVersion) &&
         SameText(d.startTime, gDoor.StartTime);
}

static_assert(sizeof(VideoCell) == 2, "cells are compared and copied as bytes");

bool RowsHold(const VideoCell (&cells)[2][kScreenCols]) {
  return std::memcmp(gVideo.Row(kStatusTop - 1), cells[0], sizeof cells[0]) == 0 &&
         std::memcmp(gVideo.Row(kStatusTop), cells[1], sizeof cells[1]) == 0;
}

void KeepRows(VideoCell (&cells)[2][kScreenCols]) {
  std::memcpy(cells[0], gVideo.Row(kStatusTop - 1), sizeof cells[0]);
  std::memcpy(cells[1], gVideo.Row(kStatusTop), sizeof cells[1]);
}

// What every drawing ends with: window 2 in the input colour, the cursor
// shown, back in window 1 where it was.
void BackToWindowOne(int row, int column) {
  WinShowCursor(true);
  SetLocalColour(gDoor.InputColour, gDoor.CurrentBg);  // window 2's colour
  gDoor.Window = 1;
  WinLocate(1, row, column);
}

void WriteAt(int row, int column, const std::string& text, int fg, int bg) {
  LocalLocate(row, column);
  SetLocalColour(fg, bg);
  LocalWrite(text, 0);
}

}  // namespace

void PadToColumn(int column) {
  int n = column - LocalColumn();
  if (n > 0) LocalWrite(std::string(static_cast<size_t>(n), ' '), 0);
}

bool SysopKeysOn() { return gDoor.SysopConsole == 1; }

void StatusLine() {
  // On a terminal that may be the caller's, the sysop's lines stay blank.
  if (!SysopKeysOn()) return;
  int row = 1, column = 1;
  WinGetCursor(1, row, column);
  if (gDrawn.valid && ShownAsDrawn(gDrawn.shown) && RowsHold(gDrawn.cells)) {
    gDoor.Window = 2;
    BackToWindowOne(row, column);
    return;
  }
  StatusShown shown = CurrentStatus();
  WinShowCursor(false);
  gDoor.Window = 2;

  std::string rate = gDoor.BaudRate == 1 ? "Local" : std::to_string(gDoor.BaudRate);
  std::string node = TrimmedNumber(gCaller.NodeNumber);
  if (node.size() == 1) node += " ";

  if (gDoor.NetworkFlag == 1) {
    WriteAt(kStatusTop, 1, node, 14, 4);
  } else {
    WriteAt(kStatusTop, 1, "  ", 0, 7);
  }
  WriteAt(kStatusTop, 3, " (" + rate + ") " + HarmlessText(gCaller.UserName), 0, 7);
  PadToColumn(40);
  std::string flags = "(";
  if (gCaller.PrinterFlag == -1) flags += "P";
  if (gCaller.PageBell == -1) flags += "B";
  if (gCaller.CallerAlarm == -1) flags += "A";
  LocalWrite(flags + ")", 0);
  PadToColumn(46);
  LocalWrite(gDoor.AnsiOn == 2 ? "(AVT)" : gDoor.AnsiOn == 1 ? "(GR)" : "(NGR)", 0);
  PadToColumn(62);
  LocalWrite("Timeleft : " + NumberText(gDoor.TimeLeft), 0);
  PadToColumn(kScreenCols);

  WriteAt(kStatusTop + 1, 1, " Quillon 4.0B", 1, 7);
  SetLocalColour(0, 7);
  std::string title = gDoor.DoorName + " " + gDoor.DoorVersion;
  int lead = static_cast<int>(std::floor((48.0 - static_cast<double>(title.size())) / 2.0));
  if (lead > 0) LocalWrite(std::string(static_cast<size_t>(lead), ' '), 0);
  LocalWrite(title, 0);
  PadToColumn(68);
  LocalWrite(gDoor.StartTime, 0);
  SetLocalColour(23, 0);
  std::string marks;
  if (gCaller.ExitToDos == -1) marks += "X";
  if (gCaller.SysopNext == -1) marks += "N";
  LocalWrite(marks, 0);
  SetLocalColour(0, 7);
  if (gCaller.ExitToDos == 0 && gCaller.SysopNext == 0) LocalWrite(" ", 0);
  LocalWrite(shown.clock, 0);
  PadToColumn(kScreenCols);

  gDrawn.valid = true;
  gDrawn.shown = shown;
  KeepRows(gDrawn.cells);
  BackToWindowOne(row, column);
}

void StatusLineInDisplay() {
  if (!SysopKeysOn()) return;
  constexpr int kLinesPerLook = 16;
  static int linesLeft = 0;
  static size_t sentSeen = 0;
  const size_t sent = RemotePiecesSent();
  if (gDrawn.valid && sent == sentSeen && --linesLeft > 0) return;
  linesLeft = kLinesPerLook;
  sentSeen = sent;
  static double checkedAt = -1;
  const double now = MonotonicCoarseSeconds();
  // Earlier than the last check: a test's fresh clock.
  if (gDrawn.valid && now >= checkedAt && now < checkedAt + 0.01) return;
  checkedAt = now;
  StatusLine();
}

void ForgetStatusLines() { gDrawn.valid = false; }

void SysopKey(const std::string& key, int& deadline) {
  // Nothing the console offers reaches a terminal that may be the caller's.
  if (key.size() < 2 || key[0] != '\0' || !SysopKeysOn()) return;
  switch (static_cast<unsigned char>(key[1])) {
    case 66:  // F8: send the caller back to the BBS
      NewLines(3);
      DoorPrint("Sysop requested you return to " + gDoor.BoardName + "...", 1, 1, 12);
      gDoor.CarrierLost = 1;
      ExitDoor();
    case 61:  // F3: printer log
      Toggle(gCaller.PrinterFlag);
      break;
    case 62:  // F4: page bell
      Toggle(gCaller.PageBell);
      break;
    case 63:  // F5: the shell, only when the sysop allowed it
      if (gDoor.ShellAllowed == 1) DosShell(deadline);
      return;
    case 65:  // F7: caller alarm
      Toggle(gCaller.CallerAlarm);
      break;
    case 45:  // Alt-X: exit to DOS after this call
      Toggle(gCaller.ExitToDos);
      gCaller.SysopNext = 0;
      break;
    case 49:  // Alt-N: sysop takes the next call
      Toggle(gCaller.SysopNext);
      gCaller.ExitToDos = 0;
      break;
    default:
      return;
  }
  StatusLine();
}

}  // namespace kv
