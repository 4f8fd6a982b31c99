// The codes in a text the door shows, read one piece at a time: runs of
// ordinary characters, a caller's own text (between kCallerTextStart and
// kCallerTextEnd, never interpreted), colour codes ("@X" + background and
// foreground digits, hexadecimal), the blink, inverse and normal codes
// ("@Xb", "@Xi", "@Xn") and macros between two "@" signs. A doubled "@",
// and a lone "@" with the character after it, show nothing. The screen
// (ShowText) and the measuring of a text (PlainText) both read texts
// through here, so they agree on every code. Owns nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "doorkit/caller_text.h"

namespace kv {

enum class AtKind { kText, kCallerText, kColour, kBlink, kInverse, kNormal, kMacro, kNothing };

struct AtPiece {
  AtKind kind = AtKind::kNothing;
  // kText: the characters; kCallerText: the caller's text without its
  // marks; kMacro: the macro with both "@" signs; otherwise empty.
  std::string_view text;
  int bg = 0;  // kColour: 0-15 (a missing digit counts as 0)
  int fg = 0;
  // Where the piece lies in the whole text: [begin, end).
  size_t begin = 0;
  size_t end = 0;
};

// Reads the pieces of a text in order; the text must outlive the reader.
class AtCodeReader {
 public:
  explicit AtCodeReader(std::string_view text) : text_(text) {}
  // The next piece; false once the text is used up.
  bool Next(AtPiece& piece);

 private:
  // Next for what every line of a display file is made of, read where it
  // is used (inline): a run of ordinary characters and an "@X" code.
  // NextOther reads the rest: a caller's text, a doubled or lone "@" and a
  // macro.
  void NextText(AtPiece& piece);
  void NextXCode(AtPiece& piece);
  void NextOther(AtPiece& piece);
  std::string_view text_;
  size_t at_ = 0;
  // Where the next caller's text begins, found once and again only when
  // passed: ordinary text then ends with one search for "@".
  size_t callerAt_ = 0;
  bool callerFound_ = false;
};

inline bool AtCodeReader::Next(AtPiece& piece) {
  const size_t i = at_;
  if (i >= text_.size()) return false;
  piece.begin = i;
  piece.text = {};
  piece.bg = piece.fg = 0;
  const char c = text_[i];
  if (c != '@' && c != kCallerTextStart) {
    NextText(piece);
  } else if (c == '@' && i + 1 < text_.size() && text_[i + 1] == 'X') {
    NextXCode(piece);
  } else {
    NextOther(piece);
  }
  piece.end = at_;
  return true;
}

namespace at_codes {

// The value of a hexadecimal digit; 0 for any other byte.
inline constexpr std::array<uint8_t, 256> kHexValue = [] {
  std::array<uint8_t, 256> value{};
  for (int c = '0'; c <= '9'; ++c) value[static_cast<size_t>(c)] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) value[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) value[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 10);
  return value;
}();

}  // namespace at_codes

inline void AtCodeReader::NextXCode(AtPiece& piece) {
  const size_t n = text_.size();
  const size_t i = at_;
  const char third = i + 2 < n ? text_[i + 2] : '\0';
  if (third == 'b' || third == 'i' || third == 'n') {
    piece.kind = third == 'b' ? AtKind::kBlink : third == 'i' ? AtKind::kInverse : AtKind::kNormal;
    at_ = i + 3;
  } else {
    // A missing digit counts as 0 (the table's value for the byte 0).
    piece.kind = AtKind::kColour;
    piece.bg = at_codes::kHexValue[static_cast<unsigned char>(third)];
    piece.fg = i + 3 < n ? at_codes::kHexValue[static_cast<unsigned char>(text_[i + 3])] : 0;
    at_ = std::min(i + 4, n);
  }
}

inline void AtCodeReader::NextText(AtPiece& piece) {
  const char* s = text_.data();
  const size_t i = at_;
  if (!callerFound_ || callerAt_ < i) {
    const void* found = std::memchr(s + i, kCallerTextStart, text_.size() - i);
    callerAt_ = found == nullptr ? text_.size() : static_cast<size_t>(static_cast<const char*>(found) - s);
    callerFound_ = true;
  }
  // Ordinary text ends at the next code or caller's text.
  const void* code = std::memchr(s + i + 1, '@', callerAt_ - i - 1);
  const size_t stop = code == nullptr ? callerAt_ : static_cast<size_t>(static_cast<const char*>(code) - s);
  piece.kind = AtKind::kText;
  piece.text = {s + i, stop - i};
  at_ = stop;
}

}  // namespace kv
