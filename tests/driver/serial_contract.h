// The serial driver's contract, written once against the operations of
// driver/serial.h, so that every back end runs the same cases: the two
// slots, the checks of ComOpen, the rings (wrapping at 8192, all or nothing
// on the way out, overruns on the way in, at most 1024 bytes a read), hold
// and resume, the counters and a hang-up.
//
// A back end's test file describes its line in a SerialLine (how ports 1
// to 3 are made to answer, and what the far end of each does) and runs the
// cases on it:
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

namespace kv {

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
};

class SerialContract : public ::testing::TestWithParam<const SerialLine*> {
 protected:
  void SetUp() override { GetParam()->setUp(); }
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
