// A copy of a few bytes to a few dozen, of a length known only at run
// time, done in place instead of by a call: the pieces of a display line
// (a run of text, a colour sequence, a line end) are that short, and the
// call and its dispatch on the length cost more than the bytes.
#pragma once

#include <cstddef>
#include <cstring>

namespace kv {

// Copies the first and the last N of n bytes (N <= n <= 2N): together
// they are all n, the two overlapping in the middle.
template <size_t N>
[[gnu::always_inline]] inline void HeadAndTail(char* d, const char* s, size_t n) {
  char head[N], tail[N];
  __builtin_memcpy(head, s, N);
  __builtin_memcpy(tail, s + n - N, N);
  __builtin_memcpy(d, head, N);
  __builtin_memcpy(d + n - N, tail, N);
}

// Copies n bytes from `from` to `to` (the two must not overlap): up to 256
// bytes (a display line) 16 at a time, the last 16 overlapping the ones
// before; from 257 on it is the library's copy.
[[gnu::always_inline]] inline void ShortCopy(void* to, const void* from, size_t n) {
  auto* d = static_cast<char*>(to);
  const auto* s = static_cast<const char*>(from);
  if (n > 256) {
    std::memcpy(d, s, n);
  } else if (n > 32) {
    for (size_t at = 0; at + 16 < n; at += 16) __builtin_memcpy(d + at, s + at, 16);
    HeadAndTail<16>(d + n - 16, s + n - 16, 16);
  } else if (n >= 16) {
    HeadAndTail<16>(d, s, n);
  } else if (n >= 8) {
    HeadAndTail<8>(d, s, n);
  } else if (n >= 4) {
    HeadAndTail<4>(d, s, n);
  } else if (n > 0) {
    const char first = s[0], middle = s[n / 2], last = s[n - 1];
    d[0] = first;
    d[n / 2] = middle;
    d[n - 1] = last;
  }
}

}  // namespace kv
