// DORINFOn.DEF: reader and writer.
#include "doorkit/dropfiles/dor_info.h"

#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/drop_text.h"
#include "doorkit/number_text.h"

namespace kv {

namespace {

// Reads a twelve-line drop file into the caller and connection globals and writes it back with the
// new time. The reader splits the port and rate lines by hand, since their commas and blanks
// belong to the format. The writer starts from the same kept lines and replaces only the city,
// security level and minutes with current values; the rest comes from the board's text.
constexpr size_t kDorInfoLines = 12;

// The data bits of a rate line: the third field of "2400 BAUD,N,8,1".
int DataBitsOf(const std::string& rateLine) {
  size_t first = rateLine.find(',');
  // A missing first comma is carried on as npos, so the single test below covers both. For "2400
  // BAUD,N,8,1" the text after the second comma is "8,1", which reads as 8.
  size_t second = first == std::string::npos ? first : rateLine.find(',', first + 1);
  if (second == std::string::npos) return 8;
  return TextValue(rateLine.substr(second + 1)) == 7 ? 7 : 8;
}

}  // namespace

void ReadDorInfo() {
  DropText text = ReadDropText(kDorInfoLines);
  std::string port = Line(text, 4);
  gDoor.ComPort = port.size() > 3 ? Field16(TextValue(port.substr(3))) : 0;
  gDoor.ComName = "COM" + std::to_string(gDoor.ComPort) + ":";
  const std::string& rate = Line(text, 5);
  // With no blank, as in "57600", find gives npos and the whole line is taken.
  gDoor.BaudRate = Field32(TextValue(rate.substr(0, rate.find(' '))));
  gDoor.DataBits = DataBitsOf(rate);
  gCaller.UserFirst = Line(text, 7);
  gCaller.UserLast = Line(text, 8);
  gCaller.UserCity = Line(text, 9);
  double graphics = ItemNumber(text, 10);
  gDoor.AnsiOn = graphics == 0 ? 0 : graphics == 2 ? 2 : 1;
  gCaller.SecurityLevel = Field32(ItemNumber(text, 11));
  gCaller.StartMinutes = static_cast<float>(Field16(NeededNumber(text, 12, "the minutes left")));
  // Comes after the port and rate are parsed, as it overrides both: a rate of 0 makes the call
  // local even on "COM1".
  if (port.rfind("COM0", 0) == 0 || gDoor.BaudRate == 0) {
    gDoor.BaudRate = 1;
    gDoor.ComPort = 0;
  }
  gCaller.UserName = gCaller.UserFirst + " " + gCaller.UserLast;
  gCaller.PageBell = 0;
  gCaller.CallerAlarm = 0;
  gCaller.NodeNumber = 1;
}

void WriteDorInfo() {
  DropText text = ReadDropText(kDorInfoLines);
  std::vector<std::string> lines(text.lines.begin(), text.lines.begin() + 5);
  lines.push_back(NumberItem(ItemNumber(text, 6)));
  lines.push_back(Line(text, 7));
  lines.push_back(Line(text, 8));
  lines.push_back(FixedWidth(gCaller.UserCity, 24));
  // Taken from the file, not from AnsiOn, because the reader folds values such as 3 into 1.
  lines.push_back(NumberItem(ItemNumber(text, 10)));
  lines.push_back(NumberItem(gCaller.SecurityLevel));
  lines.push_back(NumberItem(MinutesToHandBack()));
  // A thirteenth line and any after it stay as the board wrote them.
  lines.insert(lines.end(), text.lines.begin() + kDorInfoLines, text.lines.end());
  text.lines = lines;
  WriteDropText(text);
}

}  // namespace kv
