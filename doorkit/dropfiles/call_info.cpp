// CALLINFO.BBS: reader and writer.
#include "doorkit/dropfiles/call_info.h"

#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/drop_text.h"
#include "platform/number_text.h"

namespace kv {

namespace {

// The reader's last line is 29. WriteCallInfo rebuilds the 28 before it, hence the minus one where
// it copies the rest.
constexpr size_t kCallInfoLines = 29;

// The connect rate of a speed code; 1 for a local caller.
int32_t SpeedOfCode(double code, int32_t lockedBaud) {
  if (code == 0) return 2400;
  if (code == 1) return 300;
  if (code == 2) return 1200;
  if (code == 3) return 9600;
  if (code == 4) return 19200;
  if (code == 5) return 1;
  if (code == 6) return 38400;
  return lockedBaud != 0 ? lockedBaud : 19200;
}

}  // namespace

void ReadCallInfo(DropLink& link, CallerRecord& caller) {
  DropText text = ReadDropText(link, kCallInfoLines);
  caller.UserName = Item(text, 1);
  link.BaudRate = SpeedOfCode(ItemNumber(text, 2), link.LockedBaud);
  caller.UserCity = Line(text, 3);
  caller.SecurityLevel = Field32(ItemNumber(text, 4));
  caller.StartMinutes = static_cast<float>(Field16(NeededNumber(text, 5, "the minutes left")));
  link.AnsiOn = Item(text, 6) == "COLOR" ? 1 : 0;
  caller.UserPassword = Item(text, 7);
  caller.UserRecord = static_cast<float>(Field32(ItemNumber(text, 8)));
  caller.CallInfoItem9 = Field16(ItemNumber(text, 9));
  caller.LogonTime = Item(text, 10);
  caller.ConferenceList = Line(text, 12);
  caller.CallInfoItem13 = Field16(ItemNumber(text, 13));
  caller.CallInfoItem14 = ItemNumber(text, 14);
  caller.DownBytes = ItemNumber(text, 15);
  caller.ByteLimit = ItemNumber(text, 16);
  caller.HomePhone = Item(text, 17);
  caller.LastDateOn = Item(text, 18);
  caller.ExpertFlag = Item(text, 19) == "NOVICE" ? "N" : "Y";
  caller.DefaultProtocol = Item(text, 20);
  caller.CallInfoItem21 = Item(text, 21);
  caller.TimesOn = Field16(ItemNumber(text, 22));
  caller.PageLength = Field16(ItemNumber(text, 23));
  caller.CallInfoItem24 = Field16(ItemNumber(text, 24));
  caller.UpFiles = Field16(ItemNumber(text, 25));
  caller.DownFiles = Field16(ItemNumber(text, 26));
  link.DataBits = ItemNumber(text, 27) == 7 ? 7 : 8;
  std::string port = Item(text, 29);
  link.ComPort = port.empty() ? 0 : Field16(TextValue(port.substr(port.size() - 1)));
  link.ComName = "COM" + std::to_string(link.ComPort) + ":";
  if (Item(text, 28) == "LOCAL" || link.BaudRate == 1) {
    link.BaudRate = 1;
    link.ComPort = 0;
  }
  caller.PageBell = 0;
  caller.CallerAlarm = 0;
  caller.NodeNumber = 1;
}

void WriteCallInfo(DropLink& link, const CallerRecord& caller, float minutesLeft) {
  DropText text = ReadDropText(link, kCallInfoLines);
  float left = minutesLeft;
  std::vector<std::string> lines = {
      caller.UserName,
      NumberItem(ItemNumber(text, 2)),
      FixedWidth(caller.UserCity, 24),
      NumberItem(caller.SecurityLevel),
      NumberItem(left),
      link.AnsiOn == 1 ? "COLOR" : "MONO",
      FixedWidth(caller.UserPassword, 12),
      NumberItem(caller.UserRecord),
      NumberItem(caller.CallInfoItem9),
      FixedWidth(caller.LogonTime, 5),
      Line(text, 11),
      FixedWidth(caller.ConferenceList, 50),
      NumberItem(caller.CallInfoItem13),
      NumberItem(caller.CallInfoItem14),
      NumberItem(caller.DownBytes),
      NumberItem(caller.ByteLimit),
      FixedWidth(caller.HomePhone, 13),
      FixedWidth(caller.LastDateOn, 20),
      caller.ExpertFlag == "N" ? "NOVICE" : "EXPERT",
      FixedWidth(caller.DefaultProtocol, 5),
      FixedWidth(caller.CallInfoItem21, 10),
      NumberItem(caller.TimesOn),
      NumberItem(caller.PageLength),
      NumberItem(caller.CallInfoItem24),
      NumberItem(caller.UpFiles),
      NumberItem(caller.DownFiles),
      NumberText(link.DataBits),
      link.BaudRate != 1 ? "REMOTE" : "LOCAL",
  };
  // Line 29 (the port) and every line after it stay as the board wrote them.
  lines.insert(lines.end(), text.lines.begin() + (kCallInfoLines - 1), text.lines.end());
  text.lines = lines;
  WriteDropText(link, text);
}

}  // namespace kv
