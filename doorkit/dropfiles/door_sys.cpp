// DOOR.SYS: reader and writer.
#include "doorkit/dropfiles/door_sys.h"

#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/drop_text.h"
#include "platform/number_text.h"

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

void ReadDoorSys(DropLink& link, CallerRecord& caller) {
  DropText text = ReadDropText(link, kDoorSysLines);
  std::string port = Item(text, 1);
  bool local = port.rfind("COM0", 0) == 0;
  link.ComName = port;
  link.ComPort = PortNumber(port);
  if (!local) link.BaudRate = Field32(ItemNumber(text, 2));
  link.DataBits = ItemNumber(text, 3) == 7 ? 7 : 8;
  caller.NodeNumber = static_cast<float>(Field16(ItemNumber(text, 4)));
  // Line 5: "Y" when the port's rate is locked (at 19200), or, in the
  // 52-line form, the locked rate itself.
  std::string locked = Item(text, 5);
  if (!local && locked == "Y") link.BaudRate = 19200;
  if (!local && HoldsNumber(locked) && TextValue(locked) > 0) link.BaudRate = Field32(TextValue(locked));
  caller.DisplayFlag = FlagOf(Item(text, 6));
  caller.PrinterFlag = FlagOf(Item(text, 7));
  caller.PageBell = FlagOf(Item(text, 8));
  caller.CallerAlarm = FlagOf(Item(text, 9));
  caller.UserName = Item(text, 10);
  caller.UserCity = Line(text, 11);
  caller.HomePhone = Item(text, 12);
  caller.DataPhone = Item(text, 13);
  caller.UserPassword = Item(text, 14);
  caller.SecurityLevel = Field32(ItemNumber(text, 15));
  caller.TimesOn = Field16(ItemNumber(text, 16));
  caller.LastDateOn = Item(text, 17);
  caller.StartMinutes = static_cast<float>(Field16(NeededNumber(text, 19, "the minutes left")));
  link.AnsiOn = Item(text, 20) == "GR" ? 1 : 0;
  caller.PageLength = Field16(ItemNumber(text, 21));
  caller.ExpertFlag = Item(text, 22);
  caller.ConferenceList = Line(text, 23);
  caller.Conference = Field16(ItemNumber(text, 24));
  caller.ExpiryText = Item(text, 25);
  caller.ExpiryDate = ExpiryDate(caller.ExpiryText);
  caller.UserRecord = static_cast<float>(Field32(ItemNumber(text, 26)));
  caller.DefaultProtocol = Item(text, 27);
  caller.UpFiles = Field16(ItemNumber(text, 28));
  caller.DownFiles = Field16(ItemNumber(text, 29));
  caller.DownBytes = ItemNumber(text, 30);
  caller.ByteLimit = ItemNumber(text, 31);
  if (text.lines.size() >= 36) caller.UserAlias = Line(text, 36);
  if (local) {
    link.BaudRate = 1;
    link.ComPort = 0;
  }
}

void WriteDoorSys(DropLink& link, const CallerRecord& caller, float minutesLeft, LineChange hostLines) {
  DropText text = ReadDropText(link, kDoorSysLines);
  link.DataBits = ItemNumber(text, 3) == 7 ? 7 : 8;
  float left = minutesLeft;
  std::string graphics = link.AnsiOn == 1 ? "GR" : link.DataBits == 7 ? "7E" : "NG";
  std::vector<std::string> lines = {
      Item(text, 1),
      NumberItem(Field32(ItemNumber(text, 2))),
      NumberItem(link.DataBits),
      NumberItem(caller.NodeNumber),
      Item(text, 5),
      YesNo(caller.DisplayFlag),
      YesNo(caller.PrinterFlag),
      YesNo(caller.PageBell),
      YesNo(caller.CallerAlarm),
      caller.UserName,
      FixedWidth(caller.UserCity, 24),
      FixedWidth(caller.HomePhone, 13),
      FixedWidth(caller.DataPhone, 13),
      FixedWidth(caller.UserPassword, 12),
      NumberItem(caller.SecurityLevel),
      NumberItem(caller.TimesOn),
      FixedWidth(caller.LastDateOn, 20),
      NumberItem(left * 60),
      NumberItem(left),
      graphics,
      NumberItem(caller.PageLength),
      FixedWidth(caller.ExpertFlag, 1),
      FixedWidth(caller.ConferenceList, 50),
      NumberItem(caller.Conference),
      FixedWidth(caller.ExpiryText, 10),
      NumberItem(caller.UserRecord),
      FixedWidth(caller.DefaultProtocol, 5),
      NumberItem(caller.UpFiles),
      NumberItem(caller.DownFiles),
      NumberItem(caller.DownBytes),
      NumberItem(caller.ByteLimit),
  };
  // The 52-line form's further lines stay as the board wrote them.
  lines.insert(lines.end(), text.lines.begin() + kDoorSysLines, text.lines.end());
  if (hostLines != nullptr) hostLines(lines);
  text.lines = lines;
  WriteDropText(link, text);
}

}  // namespace kv
