// Names and numbers for the report.
#include "report/report_text.h"

#include "platform/video.h"

namespace kv {

namespace {

// A caller's name with every control byte shown as "?": those below 32
// and 127 always, and 80h-9Fh too where the name goes out as bytes (a
// bulletin), since an eight-bit terminal takes them for C1 controls. The
// rule is the report's own: it does not depend on who is on line.
std::string Inert(const std::string& name, bool c1) {
  std::string out = name;
  for (char& c : out) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || (c1 && u >= 0x80 && u <= 0x9F)) c = '?';
  }
  return out;
}

}  // namespace

std::string BulletinName(const std::string& name, bool ascii) {
  std::string out;
  for (unsigned char c : Inert(name, true)) {
    char shown = ascii && c >= 128 ? Cp437Ascii(c) : static_cast<char>(c);
    if (shown == '@' || shown == '|') shown = '?';
    out.push_back(shown);
  }
  return out;
}

std::string UnicodeName(const std::string& name) {
  std::string out;
  for (unsigned char c : Inert(name, false)) AppendUtf8(Cp437ToUnicode(c), out);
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
