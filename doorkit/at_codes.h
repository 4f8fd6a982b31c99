// The codes in a text the door shows, read one piece at a time: runs of
// ordinary characters, a caller's own text (between kCallerTextStart and
// kCallerTextEnd, never interpreted), colour codes ("@X" + background and
// foreground digits, hexadecimal), the blink, inverse and normal codes
// ("@Xb", "@Xi", "@Xn") and macros between two "@" signs. A doubled "@",
// and a lone "@" with the character after it, show nothing. The screen
// (ShowText) and the measuring of a text (PlainText) both read texts
// through here, so they agree on every code. Owns nothing.
#pragma once

#include <cstddef>
#include <string_view>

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
  std::string_view text_;
  size_t at_ = 0;
  // Where the next caller's text begins, found once and again only when
  // passed: ordinary text then ends with one search for "@".
  size_t callerAt_ = 0;
  bool callerFound_ = false;
};

}  // namespace kv
