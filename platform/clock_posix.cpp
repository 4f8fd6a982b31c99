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
  time_t secs = tv.tv_sec;
  ::localtime_r(&secs, &now.tm);
  now.fraction = static_cast<double>(tv.tv_usec) / 1e6;
  return now;
}

}  // namespace

double MonotonicSeconds() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double SecondsSinceMidnight() {
  Now n = ReadNow();
  return n.tm.tm_hour * 3600.0 + n.tm.tm_min * 60.0 + n.tm.tm_sec + n.fraction;
}

std::string TimeOfDay() {
  Now n = ReadNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", n.tm.tm_hour, n.tm.tm_min, n.tm.tm_sec % 60);
  return buf;
}

std::string DateText() {
  Now n = ReadNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", n.tm.tm_mon + 1, n.tm.tm_mday,
                n.tm.tm_year + 1900);
  return buf;
}

}  // namespace kv
