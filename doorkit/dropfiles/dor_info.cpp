// DORINFOn.DEF: reader and writer.
#include "doorkit/dropfiles/dor_info.h"

#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/drop_text.h"
#include "platform/number_text.h"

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

void ReadDorInfo(DropLink& link, CallerRecord& caller) {
  DropText text = ReadDropText(link, kDorInfoLines);
  std::string port = Line(text, 4);
  link.ComPort = port.size() > 3 ? Field16(TextValue(port.substr(3))) : 0;
  link.ComName = "COM" + std::to_string(link.ComPort) + ":";
  const std::string& rate = Line(text, 5);
  link.BaudRate = Field32(TextValue(rate.substr(0, rate.find(' '))));
  link.DataBits = DataBitsOf(rate);
  caller.UserFirst = Line(text, 7);
  caller.UserLast = Line(text, 8);
  caller.UserCity = Line(text, 9);
  double graphics = ItemNumber(text, 10);
  link.AnsiOn = graphics == 0 ? 0 : graphics == 2 ? 2 : 1;
  caller.SecurityLevel = Field32(ItemNumber(text, 11));
  caller.StartMinutes = static_cast<float>(Field16(NeededNumber(text, 12, "the minutes left")));
  if (port.rfind("COM0", 0) == 0 || link.BaudRate == 0) {
    link.BaudRate = 1;
    link.ComPort = 0;
  }
  caller.UserName = caller.UserFirst + " " + caller.UserLast;
  caller.PageBell = 0;
  caller.CallerAlarm = 0;
  caller.NodeNumber = 1;
}

void WriteDorInfo(DropLink& link, const CallerRecord& caller, float minutesLeft) {
  DropText text = ReadDropText(link, kDorInfoLines);
  std::vector<std::string> lines(text.lines.begin(), text.lines.begin() + 5);
  lines.push_back(NumberItem(ItemNumber(text, 6)));
  lines.push_back(Line(text, 7));
  lines.push_back(Line(text, 8));
  lines.push_back(FixedWidth(caller.UserCity, 24));
  lines.push_back(NumberItem(ItemNumber(text, 10)));
  lines.push_back(NumberItem(caller.SecurityLevel));
  lines.push_back(NumberItem(minutesLeft));
  // A thirteenth line and any after it stay as the board wrote them.
  lines.insert(lines.end(), text.lines.begin() + kDorInfoLines, text.lines.end());
  text.lines = lines;
  WriteDropText(link, text);
}

}  // namespace kv
