// The codes in a text the door shows, read one piece at a time: runs of
// ordinary characters, a caller's own text (between kCallerTextStart and
// kCallerTextEnd, never interpreted), colour codes ("@X" + background and
// foreground digits, hexadecimal), the blink, inverse and normal codes
// ("@Xb", "@Xi", "@Xn") and macros between two "@" signs. A doubled "@",
// and a lone "@" with the character after it, show nothing. The screen
// (ShowText) and the measuring of a text (PlainText) both read texts
// through here, so they agree on every code: ShowText reads the two pieces
// of every display line (ordinary text, a colour code) with the rules of
// at_codes below, the rest with the reader. Owns nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace at_codes {

// Ordinary text begins at any character but "@" and kCallerTextStart.
inline bool StartsText(char c) { return c != '@' && c != kCallerTextStart; }

// An "@X" code begins at s[i] (of n bytes).
inline bool StartsXCode(const char* s, size_t i, size_t n) { return s[i] == '@' && i + 1 < n && s[i + 1] == 'X'; }

// The value of a hexadecimal digit; 0 for any other byte.
inline constexpr std::array<uint8_t, 256> kHexValue = [] {
  std::array<uint8_t, 256> value{};
  for (int c = '0'; c <= '9'; ++c) value[static_cast<size_t>(c)] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) value[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) value[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 10);
  return value;
}();

// For the "@X" at s[i] (of n bytes): true when it is a colour code, with
// its colours and where it ends; false for the blink, inverse and normal
// codes.
// kPadded: the text has zeros after its end (see kPadding), which read as
// the missing digits they stand for.
template <bool kPadded = false>
inline bool ColourCode(const char* s, size_t i, size_t n, int& bg, int& fg, size_t& end) {
  const char third = kPadded || i + 2 < n ? s[i + 2] : '\0';
  if (third == 'b' || third == 'i' || third == 'n') return false;
  // A missing digit counts as 0 (the table's value for the byte 0).
  bg = kHexValue[static_cast<unsigned char>(third)];
  fg = kPadded || i + 3 < n ? kHexValue[static_cast<unsigned char>(s[i + 3])] : 0;
  end = std::min(i + 4, n);
  return true;
}

// A text copied with at least kPadding zero bytes after its end: no rule
// takes a zero for part of a code, so the reads of a code's bytes need no
// test of where the text ends, and its bytes are read 16 at a time from
// anywhere in it.
constexpr size_t kPadding = 32;

// Where the first "@" or kCallerTextStart at or after from lies in s[0, n),
// or n. Ordinary text runs to there; a display line's runs are a few bytes
// to a few dozen, which 16 at a time are found in a step or two.
inline size_t CodeOrCallerText(const char* s, size_t from, size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i at = _mm_set1_epi8('@');
    const __m128i mark = _mm_set1_epi8(kCallerTextStart);
    for (size_t i = from; i < n; i += 16) {
      // The last piece is the text's last 16 bytes, those before i masked off.
      const size_t load = std::min(i, n - 16);
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + load));
      auto hits = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, at), _mm_cmpeq_epi8(bytes, mark))));
      hits &= ~0u << (i - load);
      if (hits != 0) return load + static_cast<size_t>(__builtin_ctz(hits));
    }
    return n;
  }
#endif
  size_t i = from;
  while (i < n && s[i] != '@' && s[i] != kCallerTextStart) ++i;
  return i;
}

// CodeOrCallerText for a padded text (kPadding).
inline size_t PaddedCodeOrCallerText(const char* s, size_t from, size_t n) {
#if defined(__SSE2__)
  const __m128i at = _mm_set1_epi8('@');
  const __m128i mark = _mm_set1_epi8(kCallerTextStart);
  for (size_t i = from; i < n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const auto hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, at), _mm_cmpeq_epi8(bytes, mark))));
    if (hits != 0) return i + static_cast<size_t>(__builtin_ctz(hits));  // never past the end: zeros there
  }
  return n;
#else
  return CodeOrCallerText(s, from, n);
#endif
}

// Walks the two pieces every display line is made of, from i in s[0, n):
// ordinary text (onText(run)) and colour codes (onColour(bg, fg)), up to
// the first other piece or the first piece a call refuses (returns false
// for), which is left unread. Returns where the walk stopped: n when the
// text was all ordinary text and colour codes. Inline, so that each use
// keeps its state in registers.
// kPadded: the text is padded (kPadding).
template <bool kPadded = false, class OnText, class OnColour>
[[gnu::always_inline]] inline size_t WalkPlainPieces(const char* s, size_t i, size_t n, OnText&& onText,
                                                    OnColour&& onColour) {
  while (i < n) {
    if (StartsText(s[i])) {
      const size_t stop = kPadded ? PaddedCodeOrCallerText(s, i + 1, n) : CodeOrCallerText(s, i + 1, n);
      if (!onText(std::string_view(s + i, stop - i))) return i;
      i = stop;
      continue;
    }
    int bg = 0, fg = 0;
    size_t end = i;
    const bool xCode = kPadded ? s[i] == '@' && s[i + 1] == 'X' : StartsXCode(s, i, n);
    if (!xCode || !ColourCode<kPadded>(s, i, n, bg, fg, end)) return i;
    if (!onColour(bg, fg)) return i;
    i = end;
  }
  return i;
}

}  // namespace at_codes

// Reads the pieces of a text in order; the text must outlive the reader.
class AtCodeReader {
 public:
  // The reader starts at from: where a piece begins.
  explicit AtCodeReader(std::string_view text, size_t from = 0) : text_(text), at_(from) {}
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
};

inline bool AtCodeReader::Next(AtPiece& piece) {
  const size_t i = at_;
  if (i >= text_.size()) return false;
  piece.begin = i;
  piece.text = {};
  piece.bg = piece.fg = 0;
  if (at_codes::StartsText(text_[i])) {
    NextText(piece);
  } else if (at_codes::StartsXCode(text_.data(), i, text_.size())) {
    NextXCode(piece);
  } else {
    NextOther(piece);
  }
  piece.end = at_;
  return true;
}

inline void AtCodeReader::NextXCode(AtPiece& piece) {
  const size_t i = at_;
  if (at_codes::ColourCode(text_.data(), i, text_.size(), piece.bg, piece.fg, at_)) {
    piece.kind = AtKind::kColour;
  } else {
    const char third = text_[i + 2];
    piece.kind = third == 'b' ? AtKind::kBlink : third == 'i' ? AtKind::kInverse : AtKind::kNormal;
    at_ = i + 3;
  }
}

// Ordinary text ends at the next code or caller's text.
inline void AtCodeReader::NextText(AtPiece& piece) {
  const char* s = text_.data();
  const size_t i = at_;
  const size_t stop = at_codes::CodeOrCallerText(s, i + 1, text_.size());
  piece.kind = AtKind::kText;
  piece.text = {s + i, stop - i};
  at_ = stop;
}

}  // namespace kv
