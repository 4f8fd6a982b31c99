// Door start-up: command line, door configuration, drop file or local
// log-in, local windows and the call's time budget.
#include "doorkit/door_startup.h"

#include <algorithm>
#include <cstdlib>

#include "doorkit/call_drop_file.h"
#include "doorkit/call_time.h"
#include "doorkit/door_output.h"
#include "doorkit/door_port.h"
#include "doorkit/door_state.h"
#include "doorkit/status_line.h"
#include "doorkit/dropfiles/door32_sys.h"
#include "doorkit/dropfiles/drop_files.h"
#include "doorkit/host_account.h"
#include "doorkit/screen_layout.h"
#include "driver/local_screen.h"
#include "driver/serial.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace kv {

int FileExists(const std::string& name) { return PathExists(name) ? -1 : 0; }

std::string TrimSpaces(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string DeleteText(const std::string& text, int from, int to) {
  std::string front = from <= 1 ? "" : text.substr(0, std::min(text.size(), static_cast<size_t>(from - 1)));
  std::string back = to >= static_cast<int>(text.size()) ? "" : text.substr(static_cast<size_t>(std::max(to, 0)));
  return front + back;
}

std::string CleanName(const std::string& name) {
  std::string out;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    bool blank = u <= 32 || u == 127;
    if (!blank) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != ' ') {
      out.push_back(' ');
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

namespace {

// The rate shown for a caller handed over on a line the drop file calls
// local: such a line has no rate of its own.
constexpr int32_t kHandedOverRate = 38400;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Cuts the word that starts at an option out of the line and returns it.
std::string CutWord(std::string& line, size_t at) {
  size_t end = line.find(' ', at);
  if (end == std::string::npos) end = line.size();
  std::string word = line.substr(at, end - at);
  line.erase(at, end - at);
  return word;
}

// Cuts an option's text out of the line; true when it was there.
bool CutOption(std::string& line, const std::string& option) {
  size_t at = line.find(option);
  if (at == std::string::npos) return false;
  line.erase(at, option.size());
  return true;
}

void StartUpFailure(const std::string& first) {
  SetLocalColour(12, 0);
  LocalWrite(first, 1);
  SetLocalColour(14, 0);
  LocalWrite("Example: DOOR DOORCONF.CFG        (for local or remote use)", 1);
  LocalWrite("         DOOR DOORCONF.CFG LOCAL  (for local mode use)", 1);
  EndProgram(1);
}

void ReadOptions(std::string& line) {
  ReadHostOptions(line);
  size_t at = line.find("IRQ=");
  if (at != std::string::npos) gDoor.IrqText = CutWord(line, at);
  at = line.find("ADDR=&H");
  if (at != std::string::npos) gDoor.AddrText = CutWord(line, at);
  if (CutOption(line, "PS2")) ComUsePs2Ports();
  at = line.find("LOCKED:");
  if (at != std::string::npos) {
    std::string word = CutWord(line, at);
    gDoor.LockedBaud = static_cast<int32_t>(std::atol(word.c_str() + 7));
  }
  if (CutOption(line, "LOCAL")) gDoor.DropType = "LOCAL";
  if (CutOption(line, "PCB121")) gDoor.DropType = "PCB121";
  if (CutOption(line, "PCB122")) gDoor.DropType = "PCB122";
  if (CutOption(line, "DOORSYS")) gDoor.DropType = "DOORSYS";
  if (CutOption(line, "RBBS")) gDoor.DropType = "RBBS";
  if (CutOption(line, "WILDCAT")) gDoor.DropType = "WILDCAT";
  if (CutOption(line, "DOOR32")) gDoor.DropType = "DOOR32";
  // Linux has no DOS file-sharing module to ask: network mode comes from
  // the option alone.
  gDoor.NetworkFlag = 0;
  if (CutOption(line, "NETWORK")) gDoor.NetworkFlag = 1;
  // The caller's line handed over by the board.
  at = line.find("SOCKET=");
  if (at != std::string::npos) {
    std::string number = CutWord(line, at).substr(7);
    bool digits = !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
    gDoor.LineHandle = digits ? std::atoi(number.c_str()) : -2;  // -2: no descriptor
    gDoor.LineTelnet = 1;
  }
  if (CutOption(line, "STDIO")) gDoor.StdioLine = 1;
  if (CutOption(line, "UTF8")) gDoor.Utf8Caller = 1;
  if (CutOption(line, "SHELL")) gDoor.ShellAllowed = 1;
  if (CutOption(line, "NOREADBACK")) gDoor.ReadsNothingBack = 1;
  if (CutOption(line, "BANKGAME")) gDoor.ReadsNothingBack = 2;
}

// True when the sysop logs in at the console: no drop file.
bool IsLocalLogIn() { return LayoutOf(gDoor.DropType) == DropLayout::kLocal; }

// Cuts out of the line the first word that names an existing file: the
// drop file, which boards on Linux write into a folder of each node's own.
std::string CutDropFileWord(std::string& line) {
  for (size_t at = 0; at < line.size();) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    if (end > at && IsFile(line.substr(at, end - at))) return CutWord(line, at);
    at = end + 1;
  }
  return "";
}

// The name with its file name (not its folder) in upper case, or in lower.
std::string NameInCase(const std::string& path, bool upper) {
  size_t slash = path.rfind('/');
  size_t from = slash == std::string::npos ? 0 : slash + 1;
  std::string out = path;
  for (size_t i = from; i < out.size(); ++i) {
    char c = out[i];
    if (upper && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

void DefineLocalWindows() {
  WinDefine(1, 0, 1, 1, kCallRows, kScreenCols);
  WinDefine(2, 0, kStatusTop, 1, kScreenRows, kScreenCols);
  WinAnsiOn(1);
  WinAnsiOn(2);
  gDoor.Window = 1;
  ForgetStatusLines();
}

void InitDoor(const std::string& commandLine) {
  DefineLocalWindows();
  gDoor.DropType = "PCB14";

  std::string line = commandLine;
  size_t space = line.find(' ');
  std::string name = space == std::string::npos ? line : line.substr(0, space);
  line = space == std::string::npos ? "" : line.substr(space + 1);
  if (name.empty()) StartUpFailure("No configuration file given!");
  // The settings file's name keeps its case; the word LOCAL counts in any.
  if (UpperCase(name) == "LOCAL") {
    StartUpFailure("Must still include a configuration file for local mode use!");
  }
  if (FileExists(name) == 0) {
    SetLocalColour(12, 0);
    LocalWrite("Configuration file ( " + name + " ) not found!", 1);
    EndProgram(1);
  }

  if (!IsFile(name)) {
    SetLocalColour(12, 0);
    LocalWrite("Configuration file ( " + name + " ) is not a file: a folder, or a device!", 1);
    EndProgram(1);
  }
  gDoor.Settings = ReadSettingsLines(name);
  gDoor.DropFilePath = SettingsTextLine(gDoor.Settings, 1);
  gDoor.BoardName = SettingsTextLine(gDoor.Settings, 2);
  gDoor.SysopFirst = SettingsTextLine(gDoor.Settings, 3);
  gDoor.SysopLast = SettingsTextLine(gDoor.Settings, 4);

  // A drop file named on the command line is taken in place of line 1; its
  // layout is known by its name in any case (door.sys is a DOOR.SYS), as a
  // board on Linux names it.
  std::string given = CutDropFileWord(line);
  if (!given.empty()) gDoor.DropFilePath = given;
  const std::string path = given.empty() ? gDoor.DropFilePath : UpperCase(given);
  if (EndsWith(path, "PCBOARD.SYS")) gDoor.DropType = "PCB14";
  if (EndsWith(path, "DOOR.SYS")) gDoor.DropType = "DOORSYS";
  if (EndsWith(path, "CALLINFO.BBS")) gDoor.DropType = "WILDCAT";
  if (path.find("DORINFO") != std::string::npos) gDoor.DropType = "RBBS";
  if (NamesDoor32Sys(path)) gDoor.DropType = "DOOR32";

  ReadOptions(line);
  gDoor.CommandLine = TrimSpaces(line);
  // With STDIO the terminal is the caller's: there is no console to sign
  // in at.
  if (gDoor.StdioLine == 1 && IsLocalLogIn()) {
    SetLocalColour(12, 0);
    LocalWrite("LOCAL and STDIO do not go together: with STDIO there is no local console", 1);
    EndProgram(1);
  }

  gDoor.InputColour = 11;
  gDoor.InactivitySeconds = 300;
  gDoor.AllKeys = AllCharacters();
  gDoor.FileNotFoundText = "File not found - Please report to sysop!";
  gCaller.LogonTime = TimeOfDay().substr(0, 5);

  CommonStepsBeforeReading();
  ReadDropFile();  // or the local log-in
  gDoor.TimeAdjusted = 0;
}

void CommonStepsBeforeReading() {
  gDoor.DataBits = 8;
  gDoor.SysopName = gDoor.SysopFirst + " " + gDoor.SysopLast;
  // Boards on Linux name their drop files in either case (door.sys).
  if (!IsLocalLogIn() && FileExists(gDoor.DropFilePath) == 0) {
    for (bool upper : {true, false}) {
      std::string other = NameInCase(gDoor.DropFilePath, upper);
      if (FileExists(other) != 0) {
        gDoor.DropFilePath = other;
        break;
      }
    }
  }
  if (!IsLocalLogIn() && FileExists(gDoor.DropFilePath) == 0) {
    SetLocalColour(12, 0);
    LocalWrite("Could not find ( " + gDoor.DropFilePath + " )!", 1);
    EndProgram(1);
  }
}

void CommonStepsAfterReading() {
  // Whatever the drop file held, the name is cleaned before it is split,
  // shown or matched against the bank's records.
  gCaller.UserName = CleanName(gCaller.UserName);
  size_t space = gCaller.UserName.find(' ');
  if (LayoutOf(gDoor.DropType) == DropLayout::kDorInfo) {
    // DORINFOn.DEF gives the first and last names on lines of their own.
  } else if (space == std::string::npos) {
    gCaller.UserFirst = gCaller.UserName;
    gCaller.UserLast.clear();
  } else {
    gCaller.UserFirst = gCaller.UserName.substr(0, space);
    gCaller.UserLast = gCaller.UserName.substr(space + 1);
  }
  // A caller the board handed over is remote whatever the drop file says
  // (boards that run doors on standard I/O write a local port there).
  bool handedOver = gDoor.StdioLine == 1 || gDoor.LineHandle != -1;
  if (handedOver && gDoor.BaudRate == 1 && !IsLocalLogIn()) gDoor.BaudRate = kHandedOverRate;
  if (gDoor.BaudRate != 1) OpenPort(gDoor.IrqText, gDoor.AddrText);
  // The terminal is the sysop's only when we know it is: LOCAL, or a
  // caller on a line of the door's own. A drop file that says local
  // without LOCAL may come from a board that put the caller on this very
  // terminal (a telnet daemon, a board running doors on its own pty).
  gDoor.SysopConsole = IsLocalLogIn() || (gDoor.BaudRate != 1 && gDoor.StdioLine != 1) ? 1 : 0;
  // The end of the call is a minute of the day, so the budget must lie
  // within one day: more than 1439 minutes would wrap round to a few, and
  // a BBS's negative time left to nearly a whole day.
  gDoor.EndMinute = static_cast<float>(WholeSeconds() / 60) + HeldStartMinutes();
  gDoor.TimeLeft = MinutesLeft();
  gDoor.StartTime = TimeOfDay().substr(0, 5);
  // The sysop is the caller whose name is the configured sysop name. (A
  // first name of "Sysop" alone proves nothing: anyone can sign up so.)
  if (!gDoor.SysopName.empty() && UpperCase(gCaller.UserName) == UpperCase(gDoor.SysopName)) {
    gDoor.IsSysop = 1;
  }
  gDoor.CurrentFg = 7;
}

}  // namespace kv
