// DOOR.SYS: reader and writer.
#include "doorkit/dropfiles/door_sys.h"

#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "doorkit/host_account.h"
#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/drop_text.h"
#include "doorkit/number_text.h"

namespace kv {

namespace {

// Turns a line-per-value drop file into the caller and connection globals, and later turns those
// globals back into the same file. Both directions start from ReadDropText, which gives the writer
// the bytes the reader saw, so the port and rate can be written from the board's own text instead
// of from globals that were adjusted on the way in. After the ordinary fields are in place, each
// direction passes the lines to the host account code, which therefore sees the layout complete.
constexpr size_t kDoorSysLines = 31;

// The port number after "COM" ("COM2:" is 2, "COM10:" 10); 0 for none.
int PortNumber(const std::string& port) { return port.size() > 3 ? Field16(TextValue(port.substr(3))) : 0; }

// The caller's expiry date as line 25 gives it; boards write "00/00/00"
// for a caller whose access never expires, which is no date.
std::string ExpiryDate(const std::string& item) {
  // A text without a digit from 1 to 9 counts as no date: "00/00/00" gives "", while "12/31/99"
  // comes back whole.
  return item.find_first_of("123456789") == std::string::npos ? "" : item;
}

}  // namespace

void ReadDoorSys() {
  DropText text = ReadDropText(kDoorSysLines);
  std::string port = Item(text, 1);
  // A prefix test: "COM0:" is local, "COM10:" is not.
  bool local = port.rfind("COM0", 0) == 0;
  gDoor.ComName = port;
  gDoor.ComPort = PortNumber(port);
  if (!local) gDoor.BaudRate = Field32(ItemNumber(text, 2));
  gDoor.DataBits = ItemNumber(text, 3) == 7 ? 7 : 8;
  gCaller.NodeNumber = static_cast<float>(Field16(ItemNumber(text, 4)));
  // Line 5: "Y" when the port's rate is locked (at 19200), or, in the
  // 52-line form, the locked rate itself.
  std::string locked = Item(text, 5);
  if (!local && locked == "Y") gDoor.BaudRate = 19200;
  if (!local && HoldsNumber(locked) && TextValue(locked) > 0) gDoor.BaudRate = Field32(TextValue(locked));
  gCaller.DisplayFlag = FlagOf(Item(text, 6));
  gCaller.PrinterFlag = FlagOf(Item(text, 7));
  gCaller.PageBell = FlagOf(Item(text, 8));
  gCaller.CallerAlarm = FlagOf(Item(text, 9));
  gCaller.UserName = Item(text, 10);
  gCaller.UserCity = Line(text, 11);
  gCaller.HomePhone = Item(text, 12);
  gCaller.DataPhone = Item(text, 13);
  gCaller.UserPassword = Item(text, 14);
  gCaller.SecurityLevel = Field32(ItemNumber(text, 15));
  gCaller.TimesOn = Field16(ItemNumber(text, 16));
  gCaller.LastDateOn = Item(text, 17);
  gCaller.StartMinutes = static_cast<float>(Field16(NeededNumber(text, 19, "the minutes left")));
  gDoor.AnsiOn = Item(text, 20) == "GR" ? 1 : 0;
  gCaller.PageLength = Field16(ItemNumber(text, 21));
  gCaller.ExpertFlag = Item(text, 22);
  gCaller.ConferenceList = Line(text, 23);
  gCaller.Conference = Field16(ItemNumber(text, 24));
  // The raw text is kept beside the date because the writer puts ExpiryText back, so "00/00/00"
  // survives the round trip.
  gCaller.ExpiryText = Item(text, 25);
  gCaller.ExpiryDate = ExpiryDate(gCaller.ExpiryText);
  gCaller.UserRecord = static_cast<float>(Field32(ItemNumber(text, 26)));
  gCaller.DefaultProtocol = Item(text, 27);
  gCaller.UpFiles = Field16(ItemNumber(text, 28));
  gCaller.DownFiles = Field16(ItemNumber(text, 29));
  gCaller.DownBytes = ItemNumber(text, 30);
  gCaller.ByteLimit = ItemNumber(text, 31);
  // ReadDropText vouches only for 31 lines, and Line throws beyond the end, so the count is
  // checked first.
  if (text.lines.size() >= 36) gCaller.UserAlias = Line(text, 36);
  if (local) {
    gDoor.BaudRate = 1;
    gDoor.ComPort = 0;
  }
  ReadHostDoorSys(text.lines);
}

void WriteDoorSys() {
  DropText text = ReadDropText(kDoorSysLines);
  gDoor.DataBits = ItemNumber(text, 3) == 7 ? 7 : 8;
  float left = MinutesToHandBack();
  std::string graphics = gDoor.AnsiOn == 1 ? "GR" : gDoor.DataBits == 7 ? "7E" : "NG";
  std::vector<std::string> lines = {
      Item(text, 1),
      NumberItem(Field32(ItemNumber(text, 2))),
      NumberItem(gDoor.DataBits),
      NumberItem(gCaller.NodeNumber),
      Item(text, 5),
      YesNo(gCaller.DisplayFlag),
      YesNo(gCaller.PrinterFlag),
      YesNo(gCaller.PageBell),
      YesNo(gCaller.CallerAlarm),
      gCaller.UserName,
      FixedWidth(gCaller.UserCity, 24),
      FixedWidth(gCaller.HomePhone, 13),
      FixedWidth(gCaller.DataPhone, 13),
      FixedWidth(gCaller.UserPassword, 12),
      NumberItem(gCaller.SecurityLevel),
      NumberItem(gCaller.TimesOn),
      FixedWidth(gCaller.LastDateOn, 20),
      NumberItem(left * 60),
      NumberItem(left),
      graphics,
      NumberItem(gCaller.PageLength),
      FixedWidth(gCaller.ExpertFlag, 1),
      FixedWidth(gCaller.ConferenceList, 50),
      NumberItem(gCaller.Conference),
      FixedWidth(gCaller.ExpiryText, 10),
      NumberItem(gCaller.UserRecord),
      FixedWidth(gCaller.DefaultProtocol, 5),
      NumberItem(gCaller.UpFiles),
      NumberItem(gCaller.DownFiles),
      NumberItem(gCaller.DownBytes),
      NumberItem(gCaller.ByteLimit),
  };
  // The 52-line form's further lines stay as the board wrote them.
  lines.insert(lines.end(), text.lines.begin() + kDoorSysLines, text.lines.end());
  WriteHostDoorSys(lines);
  text.lines = lines;
  WriteDropText(text);
}

}  // namespace kv
