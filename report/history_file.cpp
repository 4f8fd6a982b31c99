// HISTORY.DAT, encoded field by field.
#include "report/history_file.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "platform/files.h"
#include "report/publish_file.h"

namespace kv {

namespace {

// Writes the low byte first whatever the machine's own byte order: 300 goes out as 2C 01 00 00.
// The value is made unsigned before shifting, so a negative number keeps its two's complement
// bits; -2 becomes FE FF FF FF.
void Put32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Undoes Put32. Each byte is widened to 32 unsigned bits before its shift, so a top byte of 80h or
// more never shifts into the sign of an int.
int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The numbers of a day in record order.
template <typename Day>
auto Numbers(Day& d) {
  // Both directions walk this one list, so encoder and decoder cannot disagree on the order;
  // moving an entry changes the file layout. Twelve numbers of 4 bytes after the 10-byte date make
  // the 58 of kHistoryLength. As a template it yields const pointers for encoding and writable
  // ones for decoding.
  return std::array{&d.TimeHeld, &d.KiloHeld, &d.TimeLoaned, &d.KiloLoaned, &d.TimeLoans,
                    &d.KiloLoans, &d.InUse, &d.Free, &d.Taxed, &d.Interest, &d.Opened, &d.Freed};
}

}  // namespace

std::string EncodeHistoryDay(const HistoryDay& day) {
  std::string out = day.Date.substr(0, 10);
  // A short date is padded so that the numbers still start at offset 10.
  out.resize(10, ' ');
  for (const int32_t* n : Numbers(day)) Put32(out, *n);
  return out;
}

// The caller must supply 58 readable bytes; no length is passed.
HistoryDay DecodeHistoryDay(const uint8_t* bytes) {
  HistoryDay day;
  day.Date.assign(reinterpret_cast<const char*>(bytes), 10);
  const uint8_t* p = bytes + 10;
  for (int32_t* n : Numbers(day)) {
    *n = Get32(p);
    p += 4;
  }
  return day;
}

std::vector<HistoryDay> ReadHistory() {
  std::vector<HistoryDay> days;
  if (!IsFile(kHistoryFile)) return days;
  const std::string bytes = ReadWholeFile(kHistoryFile);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  // The test is on the end of the record: 120 bytes give records at 0 and 58, and the last 4 bytes
  // are left.
  for (size_t at = 0; at + kHistoryLength <= bytes.size(); at += kHistoryLength) {
    days.push_back(DecodeHistoryDay(p + at));
  }
  return days;
}

std::string HistoryWithDay(const HistoryDay& day) {
  std::vector<HistoryDay> days = ReadHistory();
  if (!days.empty() && days.back().Date == day.Date) days.pop_back();
  days.push_back(day);
  const size_t first = days.size() > kHistoryDays ? days.size() - kHistoryDays : 0;
  std::string bytes;
  bytes.reserve((days.size() - first) * kHistoryLength);
  for (size_t i = first; i < days.size(); ++i) bytes += EncodeHistoryDay(days[i]);
  return bytes;
}

void RecordHistoryDay(const HistoryDay& day) {
  PublishFile(".", kHistoryFile, HistoryWithDay(day), kHistoryMode);
}

bool DayNumber(const std::string& date, int32_t& day) {
  // Every failure returns before day is assigned, so the caller's value stays as it was.
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return false;
  int parts[3] = {0, 0, 0};
  const size_t at[3] = {0, 3, 6};
  const size_t len[3] = {2, 2, 4};
  for (int i = 0; i < 3; ++i) {
    for (size_t k = 0; k < len[i]; ++k) {
      const char c = date[at[i] + k];
      if (c < '0' || c > '9') return false;
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  using namespace std::chrono;
  const year_month_day ymd{year{parts[2]}, month{static_cast<unsigned>(parts[0])},
                           std::chrono::day{static_cast<unsigned>(parts[1])}};
  // The digits alone would let 02-30-2024 through; the calendar check refuses it.
  if (!ymd.ok()) return false;
  // 01-02-1970 gives 1, and earlier dates give negative numbers.
  day = static_cast<int32_t>(sys_days{ymd}.time_since_epoch().count());
  return true;
}

std::string DateOfDay(int32_t day) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{days{day}}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u-%02u-%04d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
  return buf;
}

}  // namespace kv
