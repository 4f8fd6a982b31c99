// One simulated 8250/16450 UART with its modem and the far end of the line:
// the eight registers at base+0..7 (receive buffer / transmit holding
// register and the divisor latch, interrupt enable and identification,
// line and modem control, line and modem status, scratch) and the
// interrupt output that OUT2 gates onto the bus.
//
// The line is paced the way a real line at a sane rate is: a byte from the
// far end lands in the receive buffer only once the previous one has been
// read, and a byte written for sending reaches the far end the next time
// the machine steps. Line errors and modem lines are set by the test.
// A UART keeps no lock: the machine that owns it (sim_pc) guards it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace kv {

// Modem status bits: the deltas in the low nibble, the lines in the high.
constexpr uint8_t kMsrCts = 0x10, kMsrDsr = 0x20, kMsrRing = 0x40, kMsrCarrier = 0x80;
// Line status error bits.
constexpr uint8_t kLsrOverrun = 0x02, kLsrParity = 0x04, kLsrFraming = 0x08, kLsrBreak = 0x10;

struct SimUart {
  uint16_t base = 0;
  int line = 0;  // the interrupt line the card is jumpered to

  uint8_t receiveBuffer = 0;
  bool dataReady = false;
  uint8_t holding = 0;
  bool holdingFull = false;
  bool transmitInterrupt = false;  // transmitter-empty interrupt latched
  uint8_t errors = 0;              // line status bits 1..4 not yet read
  uint16_t divisor = 12;
  uint8_t interruptEnable = 0, lineControl = 0x03, modemControl = 0, scratch = 0;
  uint8_t modemStatus = 0;

  std::deque<uint8_t> toDoor;  // sent by the far end, not yet received
  std::string fromDoor;        // what the far end has received
};

// A read or write of register reg (0..7), with the side effects the chip
// has (reading the receive buffer, the identification or a status register
// clears what it reports).
uint8_t UartRead(SimUart& uart, int reg);
void UartWrite(SimUart& uart, int reg, uint8_t value);
// The identification register's value, without side effects.
uint8_t UartIdentify(const SimUart& uart);
// True while the UART asks for an interrupt and OUT2 lets it onto the bus.
bool UartInterrupting(const SimUart& uart);
// Moves one byte each way between the chip and the far end; true when
// anything moved.
bool UartStep(SimUart& uart);
// The modem's lines (high-nibble bits); the changes set the delta bits.
void UartSetModemLines(SimUart& uart, uint8_t lines);

}  // namespace kv
