// Reading a shown text into characters, caller text, codes and macros.
#include "doorkit/at_codes.h"

#include <algorithm>
#include <cstring>

#include "doorkit/caller_text.h"

namespace kv {

namespace {

// Where c next occurs in s[from, to), or to.
size_t FindIn(const char* s, char c, size_t from, size_t to) {
  const void* found = std::memchr(s + from, c, to - from);
  return found == nullptr ? to : static_cast<size_t>(static_cast<const char*>(found) - s);
}

}  // namespace

// The piece at at_ starts with kCallerTextStart, or with "@" and no "X".
void AtCodeReader::NextOther(AtPiece& piece) {
  const char* s = text_.data();
  const size_t n = text_.size();
  const size_t i = at_;
  piece.kind = AtKind::kNothing;
  size_t next = i + 1;
  if (s[i] == kCallerTextStart) {
    const size_t close = FindIn(s, kCallerTextEnd, i + 1, n);
    piece.kind = AtKind::kCallerText;
    piece.text = {s + i + 1, close - i - 1};
    next = close + 1;
  } else if (i + 1 < n && s[i + 1] == '@') {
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
  at_ = std::min(next, n);
}

}  // namespace kv
