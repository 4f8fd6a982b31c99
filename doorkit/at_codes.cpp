// Reading a shown text into characters, caller text, codes and macros.
#include "doorkit/at_codes.h"

#include <algorithm>

#include "doorkit/caller_text.h"

namespace kv {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

bool AtCodeReader::Next(AtPiece& piece) {
  const std::string_view s = text_;
  const size_t n = s.size();
  const size_t i = at_;
  if (i >= n) return false;
  piece = AtPiece{};
  piece.begin = i;
  size_t next = i + 1;
  if (s[i] == kCallerTextStart) {
    size_t close = s.find(kCallerTextEnd, i + 1);
    if (close == std::string_view::npos) close = n;
    piece.kind = AtKind::kCallerText;
    piece.text = s.substr(i + 1, close - i - 1);
    next = close + 1;
  } else if (s[i] != '@') {
    if (!callerFound_ || callerAt_ < i) {
      callerAt_ = std::min(s.find(kCallerTextStart, i), n);
      callerFound_ = true;
    }
    const size_t stop = std::min(s.find('@', i + 1), callerAt_);
    piece.kind = AtKind::kText;
    piece.text = s.substr(i, stop - i);
    next = stop;
  } else {
    const char after = i + 1 < n ? s[i + 1] : '\0';
    const char third = i + 2 < n ? s[i + 2] : '\0';
    if (after == 'X' && (third == 'b' || third == 'i' || third == 'n')) {
      piece.kind = third == 'b' ? AtKind::kBlink : third == 'i' ? AtKind::kInverse : AtKind::kNormal;
      next = i + 3;
    } else if (after == 'X') {
      piece.kind = AtKind::kColour;
      piece.bg = i + 2 < n ? HexDigit(s[i + 2]) : 0;
      piece.fg = i + 3 < n ? HexDigit(s[i + 3]) : 0;
      next = i + 4;
    } else if (after == '@') {
      next = i + 2;
    } else {
      size_t close = s.find('@', i + 1);
      if (close == std::string_view::npos) {
        next = i + 2;
      } else {
        piece.kind = AtKind::kMacro;
        piece.text = s.substr(i, close - i + 1);
        next = close + 1;
      }
    }
  }
  at_ = std::min(next, n);
  piece.end = at_;
  return true;
}

}  // namespace kv
