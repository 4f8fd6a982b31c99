// Caller text, made harmless and marked as data.
#include "doorkit/caller_text.h"

#include "doorkit/door_state.h"

namespace kv {

namespace {

// Bytes 80h-9Fh are letters in code page 437 but the C1 controls on an
// eight-bit terminal (9Bh is CSI there): only a caller whose text is
// turned into UTF-8 on the way out gets them as the letters they are.
bool C1Obeyed() { return gDoor.BaudRate != 1 && gDoor.Utf8Caller != 1; }

}  // namespace

std::string HarmlessText(const std::string& text) {
  std::string out = text;
  const bool c1 = C1Obeyed();
  for (char& c : out) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || (c1 && u >= 0x80 && u <= 0x9F)) c = '?';
  }
  return out;
}

std::string CallerText(const std::string& text) {
  return kCallerTextStart + HarmlessText(text) + kCallerTextEnd;
}

}  // namespace kv
