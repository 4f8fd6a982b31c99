// The simulated UART's registers and line.
#include "tests/simpc/sim_uart.h"

namespace kv {

namespace {

// Keeps the chip's registers and moves bytes between them and the far end's two buffers. Interrupt
// causes are not queued: UartIdentify picks the most urgent enabled one from the present state, so
// clearing one cause uncovers the next. Register accesses change only the chip's side; a byte
// leaves the holding register or enters the receive buffer only in UartStep.
constexpr uint8_t kDivisorLatch = 0x80;
constexpr uint8_t kOut2 = 0x08;
constexpr uint8_t kEnableReceived = 0x01, kEnableTransmit = 0x02, kEnableLine = 0x04,
                  kEnableModem = 0x08;

bool Latched(const SimUart& u) { return (u.lineControl & kDivisorLatch) != 0; }

uint8_t LineStatus(const SimUart& u) {
  uint8_t status = u.errors;
  if (u.dataReady) status |= 0x01;
  if (!u.holdingFull) status |= 0x60;  // holding register and shifter empty
  return status;
}

}  // namespace

uint8_t UartIdentify(const SimUart& u) {
  // The order of these tests is the priority; a cause that is not enabled is skipped but stays
  // recorded.
  if ((u.interruptEnable & kEnableLine) && u.errors) return 0x06;
  if ((u.interruptEnable & kEnableReceived) && u.dataReady) return 0x04;
  if ((u.interruptEnable & kEnableTransmit) && u.transmitInterrupt) return 0x02;
  // Only the delta bits count, so a line that is merely high stops asking once the modem status
  // has been read.
  if ((u.interruptEnable & kEnableModem) && (u.modemStatus & 0x0F)) return 0x00;
  return 0x01;
}

bool UartInterrupting(const SimUart& u) {
  return (u.modemControl & kOut2) != 0 && (UartIdentify(u) & 0x01) == 0;
}

uint8_t UartRead(SimUart& u, int reg) {
  switch (reg) {
    case 0:
      if (Latched(u)) return static_cast<uint8_t>(u.divisor & 0xFF);
      u.dataReady = false;
      return u.receiveBuffer;
    case 1:
      return Latched(u) ? static_cast<uint8_t>(u.divisor >> 8) : u.interruptEnable;
    case 2: {
      uint8_t id = UartIdentify(u);
      // Cleared only when it is the cause reported: with a received byte waiting and enabled, id
      // is 0x04 and the transmitter's request survives for a later read.
      if (id == 0x02) u.transmitInterrupt = false;
      return id;
    }
    case 3:
      return u.lineControl;
    case 4:
      return u.modemControl;
    case 5: {
      uint8_t status = LineStatus(u);
      u.errors = 0;
      return status;
    }
    case 6: {
      uint8_t status = u.modemStatus;
      u.modemStatus &= 0xF0;
      return status;
    }
    default:
      return u.scratch;
  }
}

void UartWrite(SimUart& u, int reg, uint8_t value) {
  switch (reg) {
    case 0:
      if (Latched(u)) {
        // Each half is replaced alone: from 0x000C, writing 0x30 here and 0x01 to register 1 gives
        // 0x0030, then 0x0130.
        u.divisor = static_cast<uint16_t>((u.divisor & 0xFF00) | value);
      } else {
        u.holding = value;
        u.holdingFull = true;
        u.transmitInterrupt = false;
      }
      break;
    case 1:
      if (Latched(u)) {
        u.divisor = static_cast<uint16_t>((u.divisor & 0x00FF) | (value << 8));
      } else {
        // Enabling the transmitter-empty interrupt while the holding
        // register is empty raises it at once.
        if ((value & kEnableTransmit) && !(u.interruptEnable & kEnableTransmit) && !u.holdingFull) {
          u.transmitInterrupt = true;
        }
        u.interruptEnable = value & 0x0F;
      }
      break;
    case 3:
      u.lineControl = value;
      break;
    case 4:
      u.modemControl = value & 0x1F;
      break;
    case 7:
      u.scratch = value;
      break;
    default:  // the identification, line status and modem status registers are read-only
      break;
  }
}

bool UartStep(SimUart& u) {
  bool moved = false;
  if (u.holdingFull) {
    u.fromDoor.push_back(static_cast<char>(u.holding));
    u.holdingFull = false;
    // Latched even while the interrupt is disabled, so enabling it later still reports it.
    u.transmitInterrupt = true;
    moved = true;
  }
  // An unread byte holds back the queue, so nothing is overwritten and no overrun arises here.
  if (!u.dataReady && !u.toDoor.empty()) {
    u.receiveBuffer = u.toDoor.front();
    u.toDoor.pop_front();
    u.dataReady = true;
    moved = true;
  }
  return moved;
}

void UartSetModemLines(SimUart& u, uint8_t lines) {
  lines &= 0xF0;
  uint8_t before = u.modemStatus & 0xF0;
  uint8_t changed = before ^ lines;
  // Unread deltas are kept, so a line that changes and changes back still shows.
  uint8_t deltas = u.modemStatus & 0x0F;
  if (changed & kMsrCts) deltas |= 0x01;
  if (changed & kMsrDsr) deltas |= 0x02;
  // Ring counts only when it falls: 0x40 to 0x00 sets the bit, the rise does not.
  if ((before & kMsrRing) && !(lines & kMsrRing)) deltas |= 0x04;
  if (changed & kMsrCarrier) deltas |= 0x08;
  u.modemStatus = static_cast<uint8_t>(lines | deltas);
}

}  // namespace kv
