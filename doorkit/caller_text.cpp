// Caller text, made harmless and marked as data.
#include "doorkit/caller_text.h"

namespace kv {

std::string HarmlessText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '?';
  }
  return out;
}

std::string CallerText(const std::string& text) {
  return kCallerTextStart + HarmlessText(text) + kCallerTextEnd;
}

}  // namespace kv
