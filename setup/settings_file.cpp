// Reading and writing the settings file.
#include "setup/settings_file.h"

#include <vector>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/file_replace.h"

namespace kv {

namespace {

// Turns the bytes of the settings file into gSetup.Settings and back. Loading splits the whole
// file into lines, takes the first five as text and passes the next twelve through a number check
// that raises an error on a bad word. gSetup.Settings is assigned only when every line has passed,
// so a failed load leaves the old settings in place. Saving builds the complete text first and
// hands it to ReplaceFile in one piece.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    // A last line without a line feed runs to the end of the bytes, and start = size + 1 then ends
    // the loop. A final CR LF adds no empty line, as start then equals the size.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

int16_t LineNumber(const std::string& line, const std::string& name, int lineNo) {
  size_t at = 0;
  while (at < line.size() && IsBlank(line[at])) ++at;
  size_t end = at;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  const std::string word = line.substr(at, end - at);
  if (word.empty()) return 0;
  const std::string where = name + ", line " + std::to_string(lineNo) + ": \"" + word + "\"";
  size_t digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
  // digits is the index of the first digit, so a lone "-" (1 == 1) is refused as well as "12a".
  if (digits == word.size() || word.find_first_not_of("0123456789", digits) != std::string::npos) {
    RaiseError(13, where + " is not a whole number");
  }
  long value = 0;
  for (size_t i = digits; i < word.size(); ++i) {
    value = value * 10 + (word[i] - '0');
    // Stopping here keeps a long row of digits from overflowing value. 32768 itself must get
    // through, because "-32768" is valid; "+32768" fails the range test below.
    if (value > 32768) break;
  }
  if (word[0] == '-') value = -value;
  if (value < -32768 || value > 32767) RaiseError(6, where + " is outside -32768 to 32767");
  return static_cast<int16_t>(value);
}

}  // namespace

SetupSettings ParseSettings(const std::string& bytes, const std::string& name) {
  const std::vector<std::string> lines = SplitLines(bytes);
  // n counts from 1. A line past the end comes back empty, which LineNumber turns into 0.
  auto line = [&](int n) { return n <= static_cast<int>(lines.size()) ? lines[static_cast<size_t>(n - 1)] : ""; };
  SetupSettings s;
  s.DropFilePath = line(1);
  s.BoardName = line(2);
  s.SysopFirst = line(3);
  s.SysopLast = line(4);
  s.Reserved = line(5);
  for (int i = 0; i < kBankLines; ++i) {
    s.Bank[static_cast<size_t>(i)] = LineNumber(line(kFirstBankLine + i), name, kFirstBankLine + i);
  }
  return s;
}

std::string SettingsText(const SetupSettings& settings) {
  std::string text;
  for (const std::string* t : {&settings.DropFilePath, &settings.BoardName, &settings.SysopFirst,
                               &settings.SysopLast, &settings.Reserved}) {
    text += *t + "\r\n";
  }
  for (int16_t value : settings.Bank) text += std::to_string(value) + "\r\n";
  return text;
}

void LoadSettings(const std::string& name) {
  gSetup.Settings = ParseSettings(ReadWholeFile(name), name);
}

void WriteSettings() { ReplaceFile(gSetup.SettingsFileName, SettingsText(gSetup.Settings)); }

}  // namespace kv
