// The serial driver's contract, written once against the operations of
// driver/serial.h, so that every back end runs the same cases: the two
// slots, the checks of ComOpen, the rings (wrapping at 8192, all or nothing
// on the way out, overruns on the way in, at most 1024 bytes a read), hold
// and resume, the counters and a hang-up.
//
// A back end's test file describes its line in a SerialLine (its driver's
// operations, how ports 1 to 3 are made to answer, and what the far end of
// each does) and runs the cases on it:
//
//   INSTANTIATE_TEST_SUITE_P(Pty, SerialContract, ::testing::Values(&kPtyLine));
//
// A back end's service may run apart from the door's thread (a thread, an
// interrupt): the cases wait, up to two seconds, for what it is to do.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "driver/serial.h"

namespace kv {

// The driver's operations as one back end provides them.
struct SerialDriver {
  int (*ComSetIrqAddr)(int port, int baseAddress, int line);
  int (*ComOpen)(int port, int rateCode, int parity, int stopBits, int dataBits);
  int (*ComClose)(int port);
  int (*ComWrite)(int port, const std::string& text);
  int (*ComRead)(int port, int maximum, std::string& text);
  int (*ComInCount)(int port, int& waiting);
  int (*ComOutStatus)(int port, int& sentSinceLast, int& waiting);
  int (*ComModemStatus)(int port, ModemStatus& status);
  int (*ComLineErrors)(int port, LineErrors& errors);
  int (*ComCtsFlowOn)(int port);
  int (*ComCtsFlowOff)(int port);
  int (*ComHold)(int port);
  int (*ComResume)(int port);
};

struct SerialLine {
  const char* name;
  // Before a case: ports 1, 2 and 3 answer, each with a far end.
  void (*setUp)();
  // After a case: removes the driver and the far ends.
  void (*tearDown)();
  // The far end of the port's line sends bytes.
  void (*send)(int port, const std::string& bytes);
  // What has reached the far end since the last call, once at least
  // atLeast bytes have (or two seconds have passed).
  std::string (*received)(int port, size_t atLeast);
  // The far end hangs up (the modem loses the carrier).
  void (*hangUp)(int port);
  const SerialDriver* driver;
};

// The driver of the case that runs.
inline const SerialDriver*& CurrentDriver() {
  static const SerialDriver* driver = nullptr;
  return driver;
}
inline const SerialDriver& Driver() { return *CurrentDriver(); }

class SerialContract : public ::testing::TestWithParam<const SerialLine*> {
 protected:
  void SetUp() override {
    CurrentDriver() = GetParam()->driver;
    GetParam()->setUp();
  }
  void TearDown() override { GetParam()->tearDown(); }
  const SerialLine& line() const { return *GetParam(); }
};

// Waits, up to two seconds, until done() holds; the result of its last test.
template <typename F>
bool Eventually(F done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// n bytes that show their own position: where a byte landed is where it
// was sent from.
inline std::string Pattern(size_t n, int seed = 0) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256 * 3 + static_cast<size_t>(seed)) & 0xFF);
  return bytes;
}

}  // namespace kv
