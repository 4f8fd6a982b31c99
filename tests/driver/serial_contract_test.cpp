// The serial driver's contract cases (see serial_contract.h); each back end
// instantiates them on its own line.
#include "tests/driver/serial_contract.h"

#include "driver/serial.h"

namespace kv {
namespace {

constexpr int k8N1[] = {0, 1, 8};

int Open(int port, int rateCode = 19200) { return Driver().ComOpen(port, rateCode, k8N1[0], k8N1[1], k8N1[2]); }

int InCount(int port) {
  int waiting = -1;
  EXPECT_EQ(Driver().ComInCount(port, waiting), 0);
  return waiting;
}

int OutWaiting(int port) {
  int sent = 0, waiting = -1;
  EXPECT_EQ(Driver().ComOutStatus(port, sent, waiting), 0);
  return waiting;
}

int Overruns(int port) {
  LineErrors errors;
  EXPECT_EQ(Driver().ComLineErrors(port, errors), 0);
  return errors.overruns;
}

// Reads everything waiting, 1024 bytes at a time at most.
std::string ReadAll(int port) {
  std::string all, piece;
  while (Driver().ComRead(port, 5000, piece) == 0 && !piece.empty()) {
    EXPECT_LE(piece.size(), 1024u);
    all += piece;
  }
  return all;
}

TEST_P(SerialContract, PortNumbersBindToTwoSlots) {
  int waiting = 0;
  for (int port : {0, 17, -3}) {
    EXPECT_EQ(Driver().ComInCount(port, waiting), -1) << port;
    EXPECT_EQ(Open(port), -1) << port;
  }
  EXPECT_EQ(Driver().ComSetIrqAddr(17, 0x2E8, 5), -1);
  // Any operation binds its port; a bound port that is not open gets -7.
  EXPECT_EQ(Driver().ComInCount(1, waiting), -7);
  EXPECT_EQ(Driver().ComSetIrqAddr(2, 0x2E8, 16), -14);
  EXPECT_EQ(Driver().ComInCount(2, waiting), -7);
  EXPECT_EQ(Open(3), -26);
  EXPECT_EQ(Driver().ComInCount(3, waiting), -26);
  // Setting an address and line ignores a failed binding.
  EXPECT_EQ(Driver().ComSetIrqAddr(3, 0x2E8, 5), 0);
  // The first two stay usable.
  EXPECT_EQ(Open(2), 0);
  EXPECT_EQ(Driver().ComClose(2), 0);
}

TEST_P(SerialContract, OpenChecksRateParityStopAndDataBitsInThatOrder) {
  struct Case {
    int rate, parity, stop, data, status;
  };
  const Case cases[] = {
      {12345, 9, 3, 9, -2}, {-768, 0, 1, 8, -2}, {0, 0, 1, 8, -2},    {19200, 5, 3, 9, -3},
      {19200, -1, 1, 8, -3}, {19200, 4, 3, 9, -4}, {19200, 0, 0, 8, -4}, {19200, 0, 2, 9, -5},
      {19200, 0, 1, 4, -5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Driver().ComOpen(1, c.rate, c.parity, c.stop, c.data), c.status) << c.rate << " " << c.parity;
  }
  const int rates[] = {50,   75,   110,  134,  150,   300,   600,  1200, 1800,
                       2000, 2400, 4800, 9600, 14400, 19200, -384, -576, -1152};
  for (int rate : rates) {
    EXPECT_EQ(Open(1, rate), 0) << rate;
    EXPECT_EQ(Driver().ComClose(1), 0) << rate;
  }
  EXPECT_EQ(Driver().ComOpen(1, 9600, 2, 2, 7), 0);
  EXPECT_EQ(Driver().ComClose(1), 0);
}

TEST_P(SerialContract, EveryOperationWantsAnOpenPort) {
  ASSERT_EQ(Open(1), 0);
  ASSERT_EQ(Driver().ComClose(1), 0);
  int a = 0, b = 0;
  std::string text;
  ModemStatus modem;
  LineErrors errors;
  EXPECT_EQ(Driver().ComClose(1), -7);
  EXPECT_EQ(Driver().ComWrite(1, "x"), -7);
  EXPECT_EQ(Driver().ComRead(1, 1, text), -7);
  EXPECT_EQ(Driver().ComInCount(1, a), -7);
  EXPECT_EQ(Driver().ComOutStatus(1, a, b), -7);
  EXPECT_EQ(Driver().ComModemStatus(1, modem), -7);
  EXPECT_EQ(Driver().ComLineErrors(1, errors), -7);
  EXPECT_EQ(Driver().ComCtsFlowOn(1), -7);
  EXPECT_EQ(Driver().ComCtsFlowOff(1), -7);
  EXPECT_EQ(Driver().ComHold(1), -7);
  EXPECT_EQ(Driver().ComResume(1), -7);
}

// What was queued before the port is held is on the line first (the
// caller is told to wait before the sysop's shell runs).
TEST_P(SerialContract, HoldSendsWhatWasQueuedFirst) {
  ASSERT_EQ(Open(1), 0);
  ASSERT_EQ(Driver().ComWrite(1, "please wait"), 0);
  ASSERT_EQ(Driver().ComHold(1), 0);
  EXPECT_EQ(OutWaiting(1), 0);
  EXPECT_EQ(line().received(1, 11), "please wait");
  ASSERT_EQ(Driver().ComResume(1), 0);
}

// The transmit ring takes a whole text or none of it, wraps at 8192, and
// sends in order; while the port is held nothing leaves.
TEST_P(SerialContract, TransmitRingTakesAllOrNothingAndWraps) {
  ASSERT_EQ(Open(1), 0);
  EXPECT_EQ(Driver().ComWrite(1, ""), 0);
  std::string lead = Pattern(3000, 1);
  ASSERT_EQ(Driver().ComWrite(1, lead), 0);
  EXPECT_EQ(line().received(1, lead.size()), lead);

  ASSERT_EQ(Driver().ComHold(1), 0);
  std::string block = Pattern(8192, 2);
  EXPECT_EQ(Driver().ComWrite(1, block.substr(0, 8100)), 0);
  EXPECT_EQ(Driver().ComWrite(1, std::string(100, 'z')), -8);  // 8100 + 100 > 8192
  EXPECT_EQ(OutWaiting(1), 8100);
  EXPECT_EQ(Driver().ComWrite(1, block.substr(8100, 92)), 0);  // exactly full
  EXPECT_EQ(Driver().ComWrite(1, "x"), -8);
  EXPECT_EQ(OutWaiting(1), 8192);
  EXPECT_EQ(line().received(1, 0), "");

  int sent = 0, waiting = 0;
  Driver().ComOutStatus(1, sent, waiting);  // forget the lead's count
  ASSERT_EQ(Driver().ComResume(1), 0);
  EXPECT_EQ(line().received(1, block.size()), block);
  int total = 0;
  EXPECT_TRUE(Eventually([&] {
    Driver().ComOutStatus(1, sent, waiting);
    total += sent;
    return waiting == 0 && total == 8192;
  }));
  Driver().ComOutStatus(1, sent, waiting);
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(Driver().ComWrite(1, std::string(8193, 'x')), -8);  // more than a ring never fits
}

// The receive ring keeps 8192 bytes; the 8193rd is lost and counted as an
// overrun. A read takes at most 1024 bytes, and positions wrap at 8192.
TEST_P(SerialContract, ReceiveRingOverrunsAndReadsAtMost1024) {
  ASSERT_EQ(Open(1), 0);
  std::string sent = Pattern(8193, 3);
  line().send(1, sent);
  EXPECT_TRUE(Eventually([] { return Overruns(1) == 1; }));
  EXPECT_EQ(InCount(1), 8192);

  std::string text = "old";
  ASSERT_EQ(Driver().ComRead(1, 5000, text), 0);
  EXPECT_EQ(text, sent.substr(0, 1024));
  EXPECT_EQ(InCount(1), 8192 - 1024);
  ASSERT_EQ(Driver().ComRead(1, 0, text), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(ReadAll(1), sent.substr(1024, 8192 - 1024));

  // 3000 then 7000 bytes: the second lot wraps round the ring's end.
  for (size_t n : {3000u, 7000u}) {
    std::string more = Pattern(n, static_cast<int>(n));
    line().send(1, more);
    EXPECT_TRUE(Eventually([&] { return InCount(1) == static_cast<int>(n); })) << n;
    EXPECT_EQ(ReadAll(1), more);
  }
  EXPECT_EQ(Overruns(1), 1);

  // Reopening empties the rings and zeroes the counters.
  line().send(1, "abc");
  EXPECT_TRUE(Eventually([] { return InCount(1) == 3; }));
  ASSERT_EQ(Driver().ComClose(1), 0);
  ASSERT_EQ(Open(1), 0);
  EXPECT_EQ(InCount(1), 0);
  EXPECT_EQ(Overruns(1), 0);
}

TEST_P(SerialContract, HeldPortReceivesNothingUntilResumed) {
  ASSERT_EQ(Open(2), 0);
  ASSERT_EQ(Driver().ComHold(2), 0);
  line().send(2, "typed while held");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(InCount(2), 0);
  ASSERT_EQ(Driver().ComResume(2), 0);
  EXPECT_TRUE(Eventually([] { return InCount(2) == 16; }));
  EXPECT_EQ(ReadAll(2), "typed while held");
}

TEST_P(SerialContract, BothSlotsWorkAtOnce) {
  ASSERT_EQ(Open(1), 0);
  ASSERT_EQ(Open(2), 0);
  ASSERT_EQ(Driver().ComWrite(1, "to one"), 0);
  ASSERT_EQ(Driver().ComWrite(2, "to two"), 0);
  line().send(2, "from two");
  EXPECT_EQ(line().received(1, 6), "to one");
  EXPECT_EQ(line().received(2, 6), "to two");
  EXPECT_TRUE(Eventually([] { return InCount(2) == 8; }));
  EXPECT_EQ(InCount(1), 0);
}

TEST_P(SerialContract, HangUpDropsTheCarrier) {
  ASSERT_EQ(Open(1), 0);
  ASSERT_EQ(Driver().ComCtsFlowOn(1), 0);
  ModemStatus modem;
  ASSERT_EQ(Driver().ComModemStatus(1, modem), 0);
  EXPECT_EQ(modem.carrierDetect, 1);
  EXPECT_EQ(modem.clearToSend, 1);
  EXPECT_EQ(modem.carrierChanged, 0);

  line().hangUp(1);
  EXPECT_TRUE(Eventually([&] { return Driver().ComModemStatus(1, modem) == 0 && modem.carrierDetect == 0; }));
  // Nothing can go out any more, and nothing waits for it.
  EXPECT_EQ(Driver().ComWrite(1, "anyone there?"), 0);
  EXPECT_TRUE(Eventually([] { return OutWaiting(1) == 0; }));
  EXPECT_EQ(Driver().ComCtsFlowOff(1), 0);
  EXPECT_EQ(Driver().ComClose(1), 0);
}

}  // namespace
}  // namespace kv
