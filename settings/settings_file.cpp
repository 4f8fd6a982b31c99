// Reading and writing the settings file.
#include "settings/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/platform.h"

namespace kv {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// True when the whole word is a number as TextValue reads one: a sign,
// digits, a point with digits (at least one digit in all), an exponent
// letter (E or D) with an optional sign and digits.
bool IsNumberWord(const std::string& word) {
  size_t i = 0;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  bool digits = false;
  while (i < word.size() && IsDigit(word[i])) ++i, digits = true;
  if (i < word.size() && word[i] == '.') {
    ++i;
    while (i < word.size() && IsDigit(word[i])) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < word.size() && (word[i] == 'E' || word[i] == 'e' || word[i] == 'D' || word[i] == 'd')) {
    ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    size_t first = i;
    while (i < word.size() && IsDigit(word[i])) ++i;
    if (i == first) return false;
  }
  return i == word.size();
}

// The number a line holds, for line n of the named file.
float LineNumber(const std::string& line, const std::string& name, int n) {
  size_t at = 0;
  while (at < line.size() && IsBlank(line[at])) ++at;
  size_t end = at;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  const std::string word = line.substr(at, end - at);
  if (word.empty()) return 0;
  if (!IsNumberWord(word)) {
    RaiseError(13, name + ", line " + std::to_string(n) + ": \"" + word + "\" is not a number");
  }
  constexpr double kMost = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(TextValue(word), -kMost, kMost));
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The line as the rule for line n reads it.
std::string TextOfLine(const std::string& line, int n) { return n <= 4 ? WithoutTrailingBlanks(line) : line; }

// Line n as it stands; 52 when no file was read, 62 when it has no line n.
const std::string& Line(const SettingsLines& file, int n) {
  if (!file.read) RaiseError(52, "file not open");
  if (n > static_cast<int>(file.lines.size())) RaiseError(62, file.name);
  return file.lines[static_cast<size_t>(n - 1)];
}

std::string NumberLineText(float value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", double{value});
    return std::string(buf) == "-0" ? "0" : buf;
  }
  char buf[32];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

}  // namespace

SettingsLines ReadSettingsLines(const std::string& name) {
  TextInput input;
  input.Open(name);
  SettingsLines file;
  file.name = name;
  file.read = true;
  while (static_cast<int>(file.lines.size()) < kSettingsLines && !input.AtEnd()) {
    file.lines.push_back(input.ReadLine());
  }
  return file;
}

SettingsLines SettingsLinesOf(const std::string& bytes, const std::string& name) {
  SettingsLines file;
  file.name = name;
  file.read = true;
  size_t start = 0;
  while (start < bytes.size() && static_cast<int>(file.lines.size()) < kSettingsLines) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    file.lines.push_back(line);
    start = end + 1;
  }
  return file;
}

std::string SettingsTextLine(const SettingsLines& file, int n) { return TextOfLine(Line(file, n), n); }

float SettingsNumberLine(const SettingsLines& file, int n) { return LineNumber(Line(file, n), file.name, n); }

SettingsFile ParseSettings(const std::string& bytes, const std::string& name) {
  const SettingsLines file = SettingsLinesOf(bytes, name);
  auto line = [&](int n) {
    return n <= static_cast<int>(file.lines.size()) ? file.lines[static_cast<size_t>(n - 1)] : std::string();
  };
  SettingsFile s;
  s.DropFilePath = TextOfLine(line(1), 1);
  s.BoardName = TextOfLine(line(2), 2);
  s.SysopFirst = TextOfLine(line(3), 3);
  s.SysopLast = TextOfLine(line(4), 4);
  s.Reserved = TextOfLine(line(5), 5);
  for (int i = 0; i < kBankLines; ++i) {
    const int n = kFirstBankLine + i;
    s.Bank[static_cast<size_t>(i)] = LineNumber(line(n), name, n);
  }
  return s;
}

std::string SettingsText(const SettingsFile& settings) {
  std::string text;
  for (const std::string* t : {&settings.DropFilePath, &settings.BoardName, &settings.SysopFirst,
                               &settings.SysopLast, &settings.Reserved}) {
    text += *t + "\r\n";
  }
  for (float value : settings.Bank) text += NumberLineText(value) + "\r\n";
  return text;
}

}  // namespace kv
