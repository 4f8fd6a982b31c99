// CALLINFO.BBS: reader and writer.
#include "doorkit/dropfiles/call_info.h"

#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/drop_text.h"
#include "doorkit/number_text.h"

namespace kv {

namespace {

// The reader's last line is 29. WriteCallInfo rebuilds the 28 before it, hence the minus one where
// it copies the rest.
constexpr size_t kCallInfoLines = 29;

// The connect rate of a speed code; 1 for a local caller.
int32_t SpeedOfCode(double code) {
  if (code == 0) return 2400;
  if (code == 1) return 300;
  if (code == 2) return 1200;
  if (code == 3) return 9600;
  if (code == 4) return 19200;
  if (code == 5) return 1;
  if (code == 6) return 38400;
  // Code 7 with LOCKED:57600 gives 57600, and without it 19200. LockedBaud must be set by then;
  // InitDoor reads the options before the drop file.
  return gDoor.LockedBaud != 0 ? gDoor.LockedBaud : 19200;
}

}  // namespace

void ReadCallInfo() {
  DropText text = ReadDropText(kCallInfoLines);
  gCaller.UserName = Item(text, 1);
  // A first value only: the LOCAL test further down can still turn it into 1.
  gDoor.BaudRate = SpeedOfCode(ItemNumber(text, 2));
  gCaller.UserCity = Line(text, 3);
  gCaller.SecurityLevel = Field32(ItemNumber(text, 4));
  gCaller.StartMinutes = static_cast<float>(Field16(NeededNumber(text, 5, "the minutes left")));
  gDoor.AnsiOn = Item(text, 6) == "COLOR" ? 1 : 0;
  gCaller.UserPassword = Item(text, 7);
  gCaller.UserRecord = static_cast<float>(Field32(ItemNumber(text, 8)));
  gCaller.CallInfoItem9 = Field16(ItemNumber(text, 9));
  gCaller.LogonTime = Item(text, 10);
  gCaller.ConferenceList = Line(text, 12);
  gCaller.CallInfoItem13 = Field16(ItemNumber(text, 13));
  gCaller.CallInfoItem14 = ItemNumber(text, 14);
  gCaller.DownBytes = ItemNumber(text, 15);
  gCaller.ByteLimit = ItemNumber(text, 16);
  gCaller.HomePhone = Item(text, 17);
  gCaller.LastDateOn = Item(text, 18);
  // Any text other than NOVICE, an empty line included, counts as expert and is written back as
  // EXPERT.
  gCaller.ExpertFlag = Item(text, 19) == "NOVICE" ? "N" : "Y";
  gCaller.DefaultProtocol = Item(text, 20);
  gCaller.CallInfoItem21 = Item(text, 21);
  gCaller.TimesOn = Field16(ItemNumber(text, 22));
  gCaller.PageLength = Field16(ItemNumber(text, 23));
  gCaller.CallInfoItem24 = Field16(ItemNumber(text, 24));
  gCaller.UpFiles = Field16(ItemNumber(text, 25));
  gCaller.DownFiles = Field16(ItemNumber(text, 26));
  gDoor.DataBits = ItemNumber(text, 27) == 7 ? 7 : 8;
  std::string port = Item(text, 29);
  // The port is the last character alone, so COM2 gives 2. The empty case is tested first because
  // size() - 1 would wrap round and substr would throw.
  gDoor.ComPort = port.empty() ? 0 : Field16(TextValue(port.substr(port.size() - 1)));
  gDoor.ComName = "COM" + std::to_string(gDoor.ComPort) + ":";
  if (Item(text, 28) == "LOCAL" || gDoor.BaudRate == 1) {
    gDoor.BaudRate = 1;
    gDoor.ComPort = 0;
  }
  // Nothing read above supplies these three, so they take fixed values.
  gCaller.PageBell = 0;
  gCaller.CallerAlarm = 0;
  gCaller.NodeNumber = 1;
}

void WriteCallInfo() {
  DropText text = ReadDropText(kCallInfoLines);
  float left = MinutesToHandBack();
  // An entry's place in this list is its line number in the file, so there must be exactly 28. One
  // more or one fewer would shift the port line and those after it, and ReadCallInfo would then
  // take the wrong values.
  std::vector<std::string> lines = {
      gCaller.UserName,
      NumberItem(ItemNumber(text, 2)),
      FixedWidth(gCaller.UserCity, 24),
      NumberItem(gCaller.SecurityLevel),
      NumberItem(left),
      gDoor.AnsiOn == 1 ? "COLOR" : "MONO",
      FixedWidth(gCaller.UserPassword, 12),
      NumberItem(gCaller.UserRecord),
      NumberItem(gCaller.CallInfoItem9),
      FixedWidth(gCaller.LogonTime, 5),
      Line(text, 11),
      FixedWidth(gCaller.ConferenceList, 50),
      NumberItem(gCaller.CallInfoItem13),
      NumberItem(gCaller.CallInfoItem14),
      NumberItem(gCaller.DownBytes),
      NumberItem(gCaller.ByteLimit),
      FixedWidth(gCaller.HomePhone, 13),
      FixedWidth(gCaller.LastDateOn, 20),
      gCaller.ExpertFlag == "N" ? "NOVICE" : "EXPERT",
      FixedWidth(gCaller.DefaultProtocol, 5),
      FixedWidth(gCaller.CallInfoItem21, 10),
      NumberItem(gCaller.TimesOn),
      NumberItem(gCaller.PageLength),
      NumberItem(gCaller.CallInfoItem24),
      NumberItem(gCaller.UpFiles),
      NumberItem(gCaller.DownFiles),
      NumberText(gDoor.DataBits),
      gDoor.BaudRate != 1 ? "REMOTE" : "LOCAL",
  };
  // Line 29 (the port) and every line after it stay as the board wrote them.
  lines.insert(lines.end(), text.lines.begin() + (kCallInfoLines - 1), text.lines.end());
  text.lines = lines;
  WriteDropText(text);
}

}  // namespace kv
