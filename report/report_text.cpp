// Names and numbers for the report.
#include "report/report_text.h"

#include "doorkit/caller_text.h"
#include "platform/video.h"

namespace kv {

std::string BulletinName(const std::string& name, bool ascii) {
  std::string out;
  for (unsigned char c : HarmlessText(name)) {
    char shown = ascii && c >= 128 ? Cp437Ascii(c) : static_cast<char>(c);
    if (shown == '@' || shown == '|') shown = '?';
    out.push_back(shown);
  }
  return out;
}

std::string UnicodeName(const std::string& name) {
  std::string out;
  for (unsigned char c : HarmlessText(name)) AppendUtf8(Cp437ToUnicode(c), out);
  return out;
}

std::string Grouped(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace kv
