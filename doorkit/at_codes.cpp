// Reading a shown text into characters, caller text, codes and macros.
#include "doorkit/at_codes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "doorkit/caller_text.h"

namespace kv {

namespace {

// The value of a hexadecimal digit; 0 for any other byte.
constexpr std::array<uint8_t, 256> kHexValue = [] {
  std::array<uint8_t, 256> value{};
  for (int c = '0'; c <= '9'; ++c) value[static_cast<size_t>(c)] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) value[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) value[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 10);
  return value;
}();

int HexDigit(char c) { return kHexValue[static_cast<unsigned char>(c)]; }

// Where c next occurs in s[from, to), or to.
size_t FindIn(const char* s, char c, size_t from, size_t to) {
  const void* found = std::memchr(s + from, c, to - from);
  return found == nullptr ? to : static_cast<size_t>(static_cast<const char*>(found) - s);
}

}  // namespace

bool AtCodeReader::Next(AtPiece& piece) {
  const char* s = text_.data();
  const size_t n = text_.size();
  const size_t i = at_;
  if (i >= n) return false;
  piece.kind = AtKind::kNothing;
  piece.text = {};
  piece.bg = piece.fg = 0;
  piece.begin = i;
  size_t next = i + 1;
  if (s[i] == kCallerTextStart) {
    const size_t close = FindIn(s, kCallerTextEnd, i + 1, n);
    piece.kind = AtKind::kCallerText;
    piece.text = {s + i + 1, close - i - 1};
    next = close + 1;
  } else if (s[i] != '@') {
    if (!callerFound_ || callerAt_ < i) {
      callerAt_ = FindIn(s, kCallerTextStart, i, n);
      callerFound_ = true;
    }
    // Ordinary text ends at the next code or caller's text.
    const size_t stop = FindIn(s, '@', i + 1, callerAt_);
    piece.kind = AtKind::kText;
    piece.text = {s + i, stop - i};
    next = stop;
  } else {
    const char after = i + 1 < n ? s[i + 1] : '\0';
    const char third = i + 2 < n ? s[i + 2] : '\0';
    if (after == 'X' && (third == 'b' || third == 'i' || third == 'n')) {
      piece.kind = third == 'b' ? AtKind::kBlink : third == 'i' ? AtKind::kInverse : AtKind::kNormal;
      next = i + 3;
    } else if (after == 'X') {
      piece.kind = AtKind::kColour;
      piece.bg = HexDigit(third);
      piece.fg = i + 3 < n ? HexDigit(s[i + 3]) : 0;
      next = i + 4;
    } else if (after == '@') {
      next = i + 2;
    } else {
      const size_t close = FindIn(s, '@', i + 1, n);
      if (close == n) {
        next = i + 2;
      } else {
        piece.kind = AtKind::kMacro;
        piece.text = {s + i, close - i + 1};
        next = close + 1;
      }
    }
  }
  at_ = std::min(next, n);
  piece.end = at_;
  return true;
}

}  // namespace kv
