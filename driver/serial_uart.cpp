// The serial driver's operations on PC hardware: binding port numbers to
// the two slots (with the check that a UART answers), the checks and
// status codes, and the rings as the door's thread sees them. Every step
// on a port block is taken with interrupts disabled, so that the line
// handlers and the tick never see it half done.
#include "driver/serial_uart.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "driver/serial_uart_slot.h"

namespace kv::uart {

namespace {

UartSlot* Bind(int port, int& status) {
  status = 0;
  if (port < 1 || port > kPorts) {
    status = -1;
    return nullptr;
  }
  FirstUse();
  UartDriver& d = Driver();
  for (UartSlot& s : d.slots) {
    if (s.port == port) return &s;
  }
  for (UartSlot& s : d.slots) {
    if (s.port != 0) continue;
    uint16_t base = d.table[static_cast<size_t>(port - 1)].base;
    if (PcPortIn(static_cast<uint16_t>(base + kLineStatus)) & kNoUart) {
      status = -9;
      return nullptr;
    }
    s.port = port;
    return &s;
  }
  status = -26;
  return nullptr;
}

UartSlot* OpenSlot(int port, int& status) {
  UartSlot* s = Bind(port, status);
  if (s != nullptr && !s->open) {
    status = -7;
    return nullptr;
  }
  return s;
}

int IndexOf(const UartSlot& s) { return &s == &Driver().slots[0] ? 0 : 1; }

// Copies the port's table entry into the block, with its register
// addresses.
void TakeEntry(UartSlot& s) {
  const PortEntry& e = Driver().table[static_cast<size_t>(s.port - 1)];
  s.base = e.base;
  s.line = e.line;
  auto at = [&](uint16_t offset) { return static_cast<uint16_t>(e.base + offset); };
  s.interruptEnable = at(kInterruptEnable);
  s.identify = at(kIdentify);
  s.lineControl = at(kLineControl);
  s.modemControl = at(kModemControl);
  s.lineStatusAt = at(kLineStatus);
  s.modemStatusAt = at(kModemStatus);
}

}  // namespace

int ComSetIrqAddr(int port, int baseAddress, int line) {
  if (port < 1 || port > kPorts) return -1;
  if (line < 0 || line > 15) return -14;
  int status = 0;
  Bind(port, status);  // a port that does not answer still gets its entry
  Driver().table[static_cast<size_t>(port - 1)] = {static_cast<uint16_t>(baseAddress), line};
  return 0;
}

int ComOpen(int port, int rateCode, int parity, int stopBits, int dataBits) {
  int status = 0;
  UartSlot* s = Bind(port, status);
  if (s == nullptr) return status;
  if (Divisor(rateCode) == 0) return -2;
  if (parity < 0 || parity > 4) return -3;
  if (stopBits != 1 && stopBits != 2) return -4;
  if (dataBits < 5 || dataBits > 8) return -5;
  if (s->open) CloseUart(*s, IndexOf(*s));
  TakeEntry(*s);
  return OpenUart(*s, IndexOf(*s), rateCode, parity, stopBits, dataBits);
}

int ComClose(int port) {
  int status = 0;
  UartSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  CloseUart(*s, IndexOf(*s));
  return 0;
}

int ComWrite(int port, const std::string& text) {
  InterruptsOff off;
  int status = 0;
  UartSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  if (text.empty()) return 0;
  if (text.size() > static_cast<size_t>(RingRoom(s->transmit))) return -8;
  bool wasEmpty = s->transmit.count == 0;
  RingPutAll(s->transmit, text.data(), static_cast<int>(text.size()));
  if (wasEmpty) ServeFromOutside(*s);  // the first byte goes out now
  return 0;
}

int ComRead(int port, int maximum, std::string& text) {
  InterruptsOff off;
  int status = 0;
  UartSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  text.clear();
  RingTake(s->receive, std::min(maximum, kReadLimit), text);
  return 0;
}

int ComInCount(int port, int& waiting) {
  InterruptsOff off;
  int status = 0;
  UartSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  waiting = s->receive.count;
  return 0;
}

int ComOutStatus(int port, int& sentSinceLast, int& waiting) {
  InterruptsOff off;
  int status = 0;
  UartSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  sentSinceLast = s->bytesSent;
  s->bytesSent = 0;
  waiting = s->transmit.count;
  return 0;
}

int ComModemStatus(int port, ModemStatus& m) {
  InterruptsOff off;
  int status = 0;
  UartSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  auto bit = [&](int n) { return (s->modemStatus >> n) & 1; };
  m = {bit(7), bit(6), bit(5), bit(4), bit(3), bit(2), bit(1), bit(0)};
  return 0;
}

int ComLineErrors(int port, LineErrors& errors) {
  InterruptsOff off;
  int status = 0;
  UartSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  errors = {s->breaks, s->framing, s->parityErrors, s->overruns};
  return 0;
}

namespace {

// An operation that only sets the block's flags.
template <typename Change>
int Flag(int port, Change change) {
  InterruptsOff off;
  int status = 0;
  UartSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  change(*s);
  return 0;
}

}  // namespace

int ComCtsFlowOn(int port) {
  return Flag(port, [](UartSlot& s) { s.ctsFlow = true; });
}

int ComCtsFlowOff(int port) {
  return Flag(port, [](UartSlot& s) { s.ctsFlow = false; });
}

int ComHold(int port) {
  // What was sent before the hold goes out first (with interrupts on: the
  // service sends it).
  int status = 0;
  UartSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  DrainOutput(*s);
  return Flag(port, [](UartSlot& slot) { slot.hold = true; });
}

int ComResume(int port) {
  return Flag(port, [](UartSlot& s) {
    s.hold = false;
    s.ctsRetry = 1;  // the next tick serves the port
  });
}

void ComUsePs2Ports() { UsePs2Ports(Driver()); }

int ComWaitRoom(int port, int bytes, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    {
      InterruptsOff off;
      int status = 0;
      UartSlot* s = OpenSlot(port, status);
      if (s == nullptr) return status;
      if (bytes > kRingSize || s->transmit.count + bytes <= kRingSize || s->hold) return 0;
    }
    if (std::chrono::steady_clock::now() >= end) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int ComWaitHandle(int) { return -1; }

void ComRemoveDriver() { RemoveDriver(); }

}  // namespace kv::uart
