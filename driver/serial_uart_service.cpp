// The UART back end's service: the routine that moves one byte each way
// per pass and reads the status registers, the interrupt handler of each
// line (serving the up to two slots on it), and the timer tick's watchdog
// that serves every open port at least every second tick and retries
// output that CTS held back.
#include <utility>

#include "driver/serial_uart_slot.h"

namespace kv::uart {

namespace {

constexpr int kBreakSpacing = 3;   // ticks before another break counts
constexpr int kWatchdogTicks = 2;  // ticks without service before the tick serves
// A chip that never stops reporting work would keep a pass going for
// ever; no working one needs this many passes for one interrupt.
constexpr int kMostPasses = 1024;

void Count(uint8_t& counter) { counter = static_cast<uint8_t>(counter + 1); }

void SendOne(UartSlot& s) {
  const char* piece[2];
  int length[2];
  RingFront(s.transmit, piece, length);
  PcPortOut(s.base, static_cast<uint8_t>(piece[0][0]));
  RingDrop(s.transmit, 1);
  ++s.bytesSent;
}

void ReceiveOne(UartSlot& s) {
  char byte = static_cast<char>(PcPortIn(s.base));
  if (RingPutSome(s.receive, &byte, 1) != 0) Count(s.overruns);
}

void CountLineErrors(UartSlot& s, uint8_t status) {
  if (status & 0x10) {
    if (s.breakSpacing >= kBreakSpacing) {
      Count(s.breaks);
      s.breakSpacing = 0;
    }
  }
  if (status & 0x08) Count(s.framing);
  if (status & 0x04) Count(s.parityErrors);
  if (status & 0x02) Count(s.overruns);
}

void ServeLine(int line) {
  UartDriver& d = Driver();
  d.serviceBusy = true;
  const LineUse& use = d.lines[static_cast<size_t>(line)];
  for (int i = 0; i < use.count; ++i) {
    UartSlot& s = d.slots[static_cast<size_t>(use.slots[static_cast<size_t>(i)])];
    s.inService = true;
    Service(s);
    s.inService = false;
  }
  if (line >= 8) PcPortOut(kSecondPic, kEndOfInterrupt);
  PcPortOut(kFirstPic, kEndOfInterrupt);
  d.serviceBusy = false;
}

template <int Line>
void LineInterrupt(PcRegisters&) {
  ServeLine(Line);
}

template <int... Line>
constexpr std::array<PcHandler, kLines> MakeHandlers(std::integer_sequence<int, Line...>) {
  return {LineInterrupt<Line>...};
}

constexpr std::array<PcHandler, kLines> kLineHandlers = MakeHandlers(std::make_integer_sequence<int, kLines>{});

}  // namespace

void Service(UartSlot& s) {
  s.ticksSinceService = 0;
  if (s.hold || s.modemStatusAt == 0) return;
  for (int pass = 0; pass < kMostPasses; ++pass) {
    s.modemStatus = PcPortIn(s.modemStatusAt);
    s.lineStatus = PcPortIn(s.lineStatusAt);
    if ((s.lineStatus & kTransmitterEmpty) && s.transmit.count > 0) {
      if (s.ctsFlow && !(s.modemStatus & kClearToSend)) {
        s.ctsRetry = 1;
      } else {
        SendOne(s);
      }
    }
    if (s.lineStatus & kDataReady) ReceiveOne(s);
    CountLineErrors(s, s.lineStatus);
    if (PcPortIn(s.identify) & kNoInterrupt) return;
  }
}

void ServeFromOutside(UartSlot& s) {
  InterruptsOff off;
  if (!s.inService) Service(s);
}

PcHandler LineHandler(int line) { return kLineHandlers[static_cast<size_t>(line)]; }

void TickHook(PcRegisters& regs) {
  UartDriver& d = Driver();
  if (d.tickBusy || d.serviceBusy) {
    if (d.savedTick != nullptr) d.savedTick(regs);
    return;
  }
  d.tickBusy = true;
  PcPortOut(kFirstPic, kEndOfInterrupt);  // let the lines in while the tick works
  PcEnableInterrupts();
  if (d.savedTick != nullptr) d.savedTick(regs);
  for (UartSlot& s : d.slots) {
    if (s.port != 0) ++s.openTimer;
    if (!s.open) continue;
    ++s.ticksSinceService;
    if (s.breakSpacing < kBreakSpacing) ++s.breakSpacing;
    if (s.ctsRetry > 0) {
      if (--s.ctsRetry == 0) ServeFromOutside(s);
    } else if (s.ticksSinceService >= kWatchdogTicks) {
      ServeFromOutside(s);
    }
  }
  d.tickBusy = false;
}

}  // namespace kv::uart
