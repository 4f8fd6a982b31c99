// DOOR32.SYS: reader.
#include "doorkit/dropfiles/door32_sys.h"

#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/drop_text.h"

namespace kv {

namespace {

constexpr size_t kDoor32Lines = 11;
constexpr int kLocal = 0, kTelnet = 2;
// A telnet line names no rate worth the name (often 0): it is shown as this.
constexpr int32_t kTelnetRate = 38400;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool NamesDoor32Sys(const std::string& path) {
  const std::string name = "DOOR32.SYS";
  if (path.size() < name.size()) return false;
  size_t at = path.size() - name.size();
  if (at > 0 && path[at - 1] != '/') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (Upper(path[at + i]) != name[i]) return false;
  }
  return true;
}

void ReadDoor32Sys(DropLink& link, CallerRecord& caller) {
  DropText text = ReadDropText(link, kDoor32Lines);
  int commType = Field16(ItemNumber(text, 1));
  std::string handle = Item(text, 2);
  link.BaudRate = Field32(ItemNumber(text, 3));
  caller.UserRecord = static_cast<float>(Field32(ItemNumber(text, 5)));
  caller.UserName = Line(text, 6);
  caller.UserAlias = Line(text, 7);
  // A board that keeps no real names leaves line 6 empty.
  if (caller.UserName.find_first_not_of(' ') == std::string::npos) caller.UserName = Line(text, 7);
  caller.SecurityLevel = Field32(ItemNumber(text, 8));
  caller.StartMinutes = static_cast<float>(Field16(NeededNumber(text, 9, "the minutes left")));
  int emulation = Field16(ItemNumber(text, 10));
  link.AnsiOn = emulation == 0 ? 0 : emulation == 2 ? 2 : 1;  // RIP terminals show ANSI
  caller.NodeNumber = static_cast<float>(Field16(ItemNumber(text, 11)));
  caller.PageBell = 0;
  caller.CallerAlarm = 0;

  if (commType == kLocal) {
    link.BaudRate = 1;
    link.ComPort = 0;
    return;
  }
  link.ComPort = 1;
  link.ComName = "COM1:";
  if (link.BaudRate <= 1) link.BaudRate = kTelnetRate;
  if (link.StdioLine == 1 || link.LineHandle != -1) return;
  // A handle that is no number (or -1, as boards that run doors on
  // standard I/O write it) is no open descriptor: opening the line says so.
  bool number = HoldsNumber(handle) && handle.find_first_not_of(" 0123456789") == std::string::npos;
  link.LineHandle = number ? Field32(ItemNumber(text, 2)) : -2;
  link.LineTelnet = commType == kTelnet ? 1 : 0;
}

}  // namespace kv
