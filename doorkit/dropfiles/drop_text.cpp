// Text drop files: lines, items and numbers.
#include "doorkit/dropfiles/drop_text.h"

#include "doorkit/dropfiles/drop_fields.h"
#include "platform/number_text.h"
#include "platform/file_replace.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kv {

namespace {

// No board writes a drop file of more than a few kilobytes: a larger one (a
// device, a wrong path) is a damaged drop file, not something to read on
// for ever.
constexpr size_t kMostDropBytes = 1 << 20;

}  // namespace

const std::string& DropFileBytes(DropLink& link) {
  if (link.DropFileRead != 1) {
    try {
      link.DropFileBytes = ReadWholeFile(link.DropFilePath, kMostDropBytes);
    } catch (const BasicError& e) {
      if (e.number == 62) DropFileDamaged(link.DropFilePath, "it is larger than a megabyte", 62);
      if (!e.logged.empty()) DropFileDamaged(link.DropFilePath, "it is not a regular file", e.number);
      throw;
    }
    link.DropFileRead = 1;
  }
  return link.DropFileBytes;
}

DropText ReadDropText(DropLink& link, size_t needLines) {
  const std::string& bytes = DropFileBytes(link);
  DropText text;
  text.path = link.DropFilePath;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) {
      // A last line without a line end: a CR there is the board's text.
      text.lines.push_back(bytes.substr(at));
      text.ends.emplace_back();
      break;
    }
    bool crlf = end > at && bytes[end - 1] == '\r';
    text.lines.push_back(bytes.substr(at, end - at - (crlf ? 1 : 0)));
    text.ends.emplace_back(crlf ? "\r\n" : "\n");
    at = end + 1;
  }
  if (text.lines.size() < needLines) {
    DropFileDamaged(link.DropFilePath, "line " + std::to_string(text.lines.size() + 1) + " is missing", 62);
  }
  return text;
}

void WriteDropText(const DropLink& link, const DropText& text) {
  std::string usual = text.ends.empty() || text.ends[0].empty() ? "\r\n" : text.ends[0];
  std::string bytes;
  for (size_t i = 0; i < text.lines.size(); ++i) {
    bytes += text.lines[i];
    bytes += i < text.ends.size() ? text.ends[i] : usual;
  }
  ReplaceSharedFile(link.DropFilePath, bytes);
}

// Throws std::out_of_range for a line past the end, and for 0, which wraps to a huge index;
// optional lines need a size check first.
const std::string& Line(const DropText& text, size_t n) { return text.lines.at(n - 1); }

// Quotes protect commas and blanks: "Doe, Jo" in quotes gives Doe, Jo, while the same text
// unquoted gives Doe. A quote that is never closed takes the rest of the line.
std::string Item(const DropText& text, size_t n) {
  const std::string& line = Line(text, n);
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos) return "";
  if (line[at] == '"') {
    size_t close = line.find('"', at + 1);
    return line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
  }
  size_t comma = line.find(',', at);
  std::string item = line.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
  while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
  return item;
}

double ItemNumber(const DropText& text, size_t n) { return TextValue(Item(text, n)); }

double NeededNumber(const DropText& text, size_t n, const std::string& what) {
  std::string item = Item(text, n);
  if (!HoldsNumber(item)) {
    DropFileDamaged(text.path, "line " + std::to_string(n) + " should hold " + what, 13);
  }
  return TextValue(item);
}

std::string YesNo(float flag) { return flag == -1 ? "Y" : "N"; }

float FlagOf(const std::string& item) { return item == "Y" || item == "y" ? -1.0f : 0.0f; }

}  // namespace kv
