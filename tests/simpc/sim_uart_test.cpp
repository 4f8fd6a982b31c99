// The simulated UART: the divisor latch, the identification register's
// priorities and what clears each interrupt, OUT2, and the paced line.
#include "tests/simpc/sim_uart.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(SimUart, DivisorLatchSharesTheFirstTwoRegisters) {
  SimUart u;
  UartWrite(u, 3, 0x83);
  UartWrite(u, 0, 0x30);
  UartWrite(u, 1, 0x01);
  EXPECT_EQ(u.divisor, 0x130);
  EXPECT_FALSE(u.holdingFull);
  EXPECT_EQ(u.interruptEnable, 0);
  UartWrite(u, 3, 0x03);
  UartWrite(u, 1, 0x05);
  UartWrite(u, 0, 'x');
  EXPECT_EQ(u.interruptEnable, 0x05);
  EXPECT_TRUE(u.holdingFull);
  EXPECT_EQ(u.divisor, 0x130);
}

TEST(SimUart, InterruptsInPriorityOrderAndWhatClearsThem) {
  SimUart u;
  UartWrite(u, 4, 0x08);  // OUT2
  UartWrite(u, 1, 0x0F);  // the transmitter is empty: that interrupt at once
  EXPECT_EQ(UartIdentify(u), 0x02);
  UartSetModemLines(u, kMsrCts);
  u.toDoor = {'a'};
  UartStep(u);
  u.errors = kLsrFraming;
  EXPECT_TRUE(UartInterrupting(u));
  EXPECT_EQ(UartRead(u, 2), 0x06);
  EXPECT_EQ(UartRead(u, 5) & 0x1F, kLsrFraming | 0x01);  // read clears the error
  EXPECT_EQ(UartRead(u, 2), 0x04);
  EXPECT_EQ(UartRead(u, 0), 'a');
  EXPECT_EQ(UartRead(u, 2), 0x02);  // reading it clears the transmitter's
  EXPECT_EQ(UartRead(u, 2), 0x00);
  EXPECT_EQ(UartRead(u, 6), kMsrCts | 0x01);
  EXPECT_EQ(UartRead(u, 2), 0x01);
  EXPECT_FALSE(UartInterrupting(u));

  UartWrite(u, 0, 'b');
  UartStep(u);
  EXPECT_EQ(UartIdentify(u), 0x02);
  UartWrite(u, 4, 0x03);  // without OUT2 nothing reaches the bus
  EXPECT_FALSE(UartInterrupting(u));
}

TEST(SimUart, LineIsPacedByTheReader) {
  SimUart u;
  u.toDoor = {'1', '2'};
  UartWrite(u, 0, 'x');
  EXPECT_TRUE(UartStep(u));
  EXPECT_FALSE(UartStep(u));  // '2' waits until '1' is read
  EXPECT_EQ(u.fromDoor, "x");
  EXPECT_EQ(UartRead(u, 5) & 0x61, 0x61);
  EXPECT_EQ(UartRead(u, 0), '1');
  EXPECT_TRUE(UartStep(u));
  EXPECT_EQ(UartRead(u, 0), '2');
}

}  // namespace
}  // namespace kv
