// The real clock: local time of day and date.
#include <sys/time.h>

#include <cstdio>
#include <ctime>

#include "platform/platform.h"

namespace kv {

namespace {

struct Now {
  std::tm tm;
  double fraction;
};

Now ReadNow() {
  struct timeval tv;
  ::gettimeofday(&tv, nullptr);
  Now now{};
  // The door asks the time for every line it shows (its status line): the
  // local time of one second is worked out once.
  static time_t lastSecs = -1;
  static std::tm lastTm{};
  time_t secs = tv.tv_sec;
  if (secs != lastSecs) {
    ::localtime_r(&secs, &lastTm);
    lastSecs = secs;
  }
  now.tm = lastTm;
  now.fraction = static_cast<double>(tv.tv_usec) / 1e6;
  return now;
}

}  // namespace

double MonotonicSeconds() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double MonotonicCoarseSeconds() {
  // The kernel's tick, read without the time counter: a quarter of the cost.
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double SecondsSinceMidnight() {
  Now n = ReadNow();
  return n.tm.tm_hour * 3600.0 + n.tm.tm_min * 60.0 + n.tm.tm_sec + n.fraction;
}

std::string TimeOfDay() {
  Now n = ReadNow();
  const int parts[3] = {n.tm.tm_hour, n.tm.tm_min, n.tm.tm_sec % 60};
  std::string text = "00:00:00";
  for (size_t i = 0; i < 3; ++i) {
    text[i * 3] = static_cast<char>('0' + parts[i] / 10 % 10);
    text[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
  }
  return text;
}

std::string DateText() {
  Now n = ReadNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", n.tm.tm_mon + 1, n.tm.tm_mday,
                n.tm.tm_year + 1900);
  return buf;
}

}  // namespace kv
