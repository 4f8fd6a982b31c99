// A copy of a few bytes to a few dozen, of a length known only at run
// time, done in place instead of by a call: the pieces of a display line
// (a run of text, a colour sequence, a line end) are that short, and the
// call and its dispatch on the length cost more than the bytes.
#pragma once

#include <cstddef>
#include <cstring>

namespace kv {

// Copies n bytes from `from` to `to` (the two must not overlap). Each
// length class copies its first and last chunk, which overlap in the
// middle; from 33 bytes on it is the library's copy.
[[gnu::always_inline]] inline void ShortCopy(void* to, const void* from, size_t n) {
  auto* d = static_cast<char*>(to);
  const auto* s = static_cast<const char*>(from);
  if (n > 32) {
    std::memcpy(d, s, n);
  } else if (n >= 16) {
    char head[16], tail[16];
    __builtin_memcpy(head, s, 16);
    __builtin_memcpy(tail, s + n - 16, 16);
    __builtin_memcpy(d, head, 16);
    __builtin_memcpy(d + n - 16, tail, 16);
  } else if (n >= 8) {
    char head[8], tail[8];
    __builtin_memcpy(head, s, 8);
    __builtin_memcpy(tail, s + n - 8, 8);
    __builtin_memcpy(d, head, 8);
    __builtin_memcpy(d + n - 8, tail, 8);
  } else if (n >= 4) {
    char head[4], tail[4];
    __builtin_memcpy(head, s, 4);
    __builtin_memcpy(tail, s + n - 4, 4);
    __builtin_memcpy(d, head, 4);
    __builtin_memcpy(d + n - 4, tail, 4);
  } else if (n > 0) {
    const char first = s[0], middle = s[n / 2], last = s[n - 1];
    d[0] = first;
    d[n / 2] = middle;
    d[n - 1] = last;
  }
}

}  // namespace kv
