// Code page 437 to and from a UTF-8 caller.
#include "doorkit/utf8_caller.h"

#include <cstdint>

#include "platform/video.h"

namespace kv {

namespace {

// Bytes in the sequence a lead byte starts; 0 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

char32_t Decode(const std::string& bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  char32_t u = bytes.size() == 2 ? lead & 0x1Fu : bytes.size() == 3 ? lead & 0x0Fu : lead & 0x07u;
  for (size_t i = 1; i < bytes.size(); ++i) u = (u << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3Fu);
  return u;
}

std::string Cp437Of(char32_t u) {
  for (int c = 128; c <= 255; ++c) {
    if (Cp437ToUnicode(static_cast<uint8_t>(c)) == u) return std::string(1, static_cast<char>(c));
  }
  return "?";
}

}  // namespace

std::string Utf8FromCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  size_t plain = 0;  // start of the run of ASCII not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) continue;
    out.append(text.substr(plain, i - plain));
    AppendUtf8(Cp437ToUnicode(b), out);
    plain = i + 1;
  }
  out.append(text.substr(plain));
  return out;
}

bool TakeUtf8Byte(std::string& pending, char byte, std::string& key) {
  auto b = static_cast<unsigned char>(byte);
  bool continuation = (b & 0xC0) == 0x80;
  if (!pending.empty() && !continuation) pending.clear();  // a sequence broken off is dropped
  if (pending.empty()) {
    if (SequenceLength(b) == 0 || continuation) {
      key = std::string(1, byte);
      return true;
    }
    pending.push_back(byte);
    return false;
  }
  pending.push_back(byte);
  if (pending.size() < SequenceLength(static_cast<unsigned char>(pending[0]))) return false;
  key = Cp437Of(Decode(pending));
  pending.clear();
  return true;
}

}  // namespace kv
