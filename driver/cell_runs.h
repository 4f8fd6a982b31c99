// Runs of printable bytes stored into the video page's cells, and the
// test that a run holds nothing else: a display line is a few such runs,
// so they are done 16, 8 or 4 bytes at a time. For the window driver.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/video.h"

namespace kv::cell_runs {

#if defined(__SSE2__)
// Text runs and blanks are stored in chunks of 16, 8 or 4 cells, the last
// chunk of a run overlapping the one before it instead of ending cell by
// cell: a display line is a few short runs.
template <int N>
__m128i LoadBytes(const uint8_t* q) {
  if constexpr (N == 16) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  } else if constexpr (N == 8) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q));
  } else {
    uint32_t four;
    std::memcpy(&four, q, sizeof four);
    return _mm_cvtsi32_si128(static_cast<int>(four));
  }
}

// Bit i set for a byte below 32 (none of its top three bits set) among the
// N bytes.
template <int N>
unsigned ControlBytes(__m128i bytes) {
  const __m128i high = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xE0)));
  const auto all = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())));
  return all & ((1u << N) - 1);
}

// Stores N cells: the low N bytes of chars, each with its byte of attrs.
template <int N>
void StoreCells(VideoCell* cell, __m128i chars, __m128i attrs) {
  if constexpr (N == 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cell), _mm_unpacklo_epi8(chars, attrs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + 8), _mm_unpackhi_epi8(chars, attrs));
  } else if constexpr (N == 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cell), _mm_unpacklo_epi8(chars, attrs));
  } else {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cell), _mm_unpacklo_epi8(chars, attrs));
  }
}

// Stores n bytes as cells, one by one.
[[gnu::noinline]] inline void StoreEach(const uint8_t* p, int n, uint8_t attr, VideoCell* cell) {
  for (int i = 0; i < n; ++i) cell[i] = VideoCell{p[i], attr};
}

// FillCells for a run of at least N bytes: how many it stored.
template <int N>
int FillChunks(const uint8_t* p, int n, uint8_t attr, VideoCell* cell) {
  const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
  for (int at = 0;; at += N) {
    const int pos = std::min(at, n - N);
    const __m128i bytes = LoadBytes<N>(p + pos);
    const unsigned controls = ControlBytes<N>(bytes);
    if (controls != 0) {
      // The bytes before the first control byte, cell by cell (those
      // before at are stored already, the same again).
      const int length = pos + __builtin_ctz(controls);
      StoreEach(p + pos, length - pos, attr, cell + pos);
      return length;
    }
    StoreCells<N>(cell + pos, bytes, attrs);
    if (pos == n - N) return n;
  }
}
#endif

// Stores the printable bytes from p on (up to stop or the first control
// byte) into the cells from cell on, in the attribute; returns where it
// stopped. A display file is mostly such runs.
inline const uint8_t* FillCells(const uint8_t* p, const uint8_t* stop, uint8_t attr, VideoCell* cell) {
  const int n = static_cast<int>(stop - p);
#if defined(__SSE2__)
  if (n >= 16) return p + FillChunks<16>(p, n, attr, cell);
  if (n >= 8) return p + FillChunks<8>(p, n, attr, cell);
  if (n >= 4) return p + FillChunks<4>(p, n, attr, cell);
#endif
  int i = 0;
  for (; i < n && p[i] >= 32; ++i) cell[i] = VideoCell{p[i], attr};
  return p + i;
}

// True when none of the n bytes is below 32.
inline bool Printable(const uint8_t* p, int n) {
  int i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    for (int at = 0;; at += 16) {
      const int pos = std::min(at, n - 16);
      if (ControlBytes<16>(LoadBytes<16>(p + pos)) != 0) return false;
      if (pos == n - 16) return true;
    }
  }
#endif
  for (; i < n; ++i) {
    if (p[i] < 32) return false;
  }
  return true;
}

// Copies n bytes from p to `to` and tells whether none of them is below
// 32: a held display line's bytes are read once for both.
inline bool CopyPrintable(uint8_t* to, const uint8_t* p, int n) {
#if defined(__SSE2__)
  if (n >= 16) {
    unsigned controls = 0;
    for (int at = 0;; at += 16) {
      const int pos = std::min(at, n - 16);
      const __m128i bytes = LoadBytes<16>(p + pos);
      controls |= ControlBytes<16>(bytes);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + pos), bytes);
      if (pos == n - 16) return controls == 0;
    }
  }
#endif
  std::memcpy(to, p, static_cast<size_t>(n));
  return Printable(p, n);
}

}  // namespace kv::cell_runs
