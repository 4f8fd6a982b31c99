// EXITINFO.BBS records for tests: the offsets of the fields the door uses,
// 16-bit access, a record in a byte pattern, and a check that only the
// settled fields changed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kv {

constexpr int kTodayK = 385;
constexpr int kElapsed = 387;
constexpr int kTmLimit = 435;
constexpr int kDailyKLimit = 451;

inline void Put16(std::string& bytes, int offset, int value) {
  bytes[static_cast<size_t>(offset)] = static_cast<char>(value & 0xFF);
  bytes[static_cast<size_t>(offset) + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline int Get16(const std::string& bytes, int offset) {
  auto lo = static_cast<uint8_t>(bytes[static_cast<size_t>(offset)]);
  auto hi = static_cast<uint8_t>(bytes[static_cast<size_t>(offset) + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

// A record of the given length: a byte pattern no field overwrites by
// chance, and the four fields the door uses.
inline std::string ExitRecordBytes(size_t length, int todayK, int elapsed, int tmLimit,
                                   int dailyK) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  Put16(bytes, kTodayK, todayK);
  Put16(bytes, kElapsed, elapsed);
  Put16(bytes, kTmLimit, tmLimit);
  Put16(bytes, kDailyKLimit, dailyK);
  return bytes;
}

// True when the length is kept and only the bytes of TodayK, Elapsed and
// TmLimit differ.
inline ::testing::AssertionResult OnlyFieldsDiffer(const std::string& before,
                                                   const std::string& after) {
  if (before.size() != after.size()) {
    return ::testing::AssertionFailure() << "length " << before.size() << " became "
                                         << after.size();
  }
  auto in = [](size_t i, int from, int to) {
    return i >= static_cast<size_t>(from) && i < static_cast<size_t>(to);
  };
  for (size_t i = 0; i < before.size(); ++i) {
    bool field = in(i, kTodayK, kElapsed + 2) || in(i, kTmLimit, kTmLimit + 2);
    if (!field && before[i] != after[i]) {
      return ::testing::AssertionFailure() << "byte " << i << " changed";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kv
