// Inside the UART back end: the driver's one record (the two port blocks,
// the port table, the lines in use and what the driver took over from the
// machine) and the routines the back end's files share.
//
// Who touches what: the door's thread runs the operations, and every step
// of theirs on a port block is made with interrupts disabled; the line
// handlers and the timer tick run under interrupt. So each block is only
// ever changed by one side at a time, as on the PC itself.
#pragma once

#include <array>
#include <cstdint>

#include "driver/pc_bus.h"
#include "driver/serial_ring.h"

namespace kv::uart {

constexpr int kPorts = 16;
constexpr int kSlots = 2;
constexpr int kLines = 16;

// UART registers, as offsets from the base address.
constexpr uint16_t kData = 0, kInterruptEnable = 1, kIdentify = 2, kLineControl = 3,
                   kModemControl = 4, kLineStatus = 5, kModemStatus = 6;
constexpr uint8_t kDivisorLatch = 0x80;
constexpr uint8_t kDataReady = 0x01, kTransmitterEmpty = 0x20, kNoUart = 0x80;
constexpr uint8_t kClearToSend = 0x10;
constexpr uint8_t kNoInterrupt = 0x01;
// The interrupt controllers' ports and end-of-interrupt command.
constexpr uint16_t kFirstPic = 0x20, kSecondPic = 0xA0;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr int kCascadeLine = 2;

// A port block: the driver's fields and the back end's.
struct UartSlot {
  int port = 0;  // bound port; 0 while free
  ByteRing receive;
  ByteRing transmit;
  int rateCode = 0, parity = 0, dataBits = 0, stopBits = 0;
  bool open = false;
  bool hold = false;
  bool ctsFlow = false;
  uint8_t lineStatus = 0, modemStatus = 0;  // as the service last read them
  uint16_t bytesSent = 0;
  uint8_t breaks = 0, framing = 0, parityErrors = 0, overruns = 0;

  int line = 0;
  uint16_t base = 0;
  // Register addresses; 0 until the port is first opened.
  uint16_t interruptEnable = 0, identify = 0, lineControl = 0, modemControl = 0, lineStatusAt = 0,
           modemStatusAt = 0;
  uint8_t savedDivisorLow = 0, savedDivisorHigh = 0, savedInterruptEnable = 0, savedLineControl = 0,
          savedModemControl = 0;
  int ticksSinceService = 0;
  int ctsRetry = 0;      // ticks until the service runs again after CTS held output
  int breakSpacing = 0;  // ticks since the last counted break
  int openTimer = 0;     // ticks counted while ComOpen or ComClose drains
  bool inService = false;  // a line handler is serving this slot right now
};

struct PortEntry {
  uint16_t base = 0;
  int line = 0;
};

// The slots that share one interrupt line, and what the line's vector and
// mask were before the first of them was installed.
struct LineUse {
  std::array<int, kSlots> slots{};  // slot indexes, count of them in use
  int count = 0;
  PcHandler savedVector = nullptr;
  bool wasMasked = true;
};

struct UartDriver {
  std::array<UartSlot, kSlots> slots;
  std::array<PortEntry, kPorts> table{};
  std::array<LineUse, kLines> lines;
  bool firstUseDone = false;
  bool hooked = false;  // the tick and the DOS calls are hooked
  PcHandler savedTick = nullptr, savedTerminate = nullptr, savedDos = nullptr, savedIdle = nullptr;
  int children = 0;  // programs started by load-and-execute and not yet ended
  bool tickBusy = false;
  bool serviceBusy = false;
};

UartDriver& Driver();

// Interrupts disabled for the life of the guard.
struct InterruptsOff {
  InterruptsOff() { PcDisableInterrupts(); }
  ~InterruptsOff() { PcEnableInterrupts(); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;
};

// serial_uart_install.cpp: the port table, first use, the hooks on the
// machine and the end of the program.
void DefaultPortTable(UartDriver& d);
void UsePs2Ports(UartDriver& d);
void FirstUse();
void HookMachine();
void RemoveDriver();

// serial_uart_open.cpp: the register sequences of opening and closing.
int OpenUart(UartSlot& s, int slotIndex, int rateCode, int parity, int stopBits, int dataBits);
void CloseUart(UartSlot& s, int slotIndex);
// Gives what is still queued a moment (about a second) to go out.
void DrainOutput(UartSlot& s);
// The divisor of a rate code the driver accepts, or 0 for any other code.
int Divisor(int rateCode);

// serial_uart_service.cpp: the service routine and who runs it.
void Service(UartSlot& s);
// Runs the service from outside a handler: with interrupts disabled, and
// not while a handler serves the same slot.
void ServeFromOutside(UartSlot& s);
PcHandler LineHandler(int line);
void TickHook(PcRegisters& regs);

}  // namespace kv::uart
