// The UART back end's register sequences: opening a port (divisor, line
// control, the line's vector and mask, the interrupts the UART raises,
// DTR, RTS and OUT2, the drain of what was pending) and closing it (every
// register and the line put back as found).
#include <chrono>
#include <thread>

#include "driver/serial_uart_slot.h"

namespace kv::uart {

namespace {

constexpr int kDrainTicks = 18;  // about a second
constexpr uint8_t kAllInterrupts = 0x0F;
constexpr uint8_t kDtrRtsOut2 = 0x0B;
constexpr uint8_t kParityBits[] = {0x00, 0x08, 0x18, 0x28, 0x38};

int VectorOf(int line) { return line < 8 ? 0x08 + line : 0x70 + line - 8; }
uint16_t MaskPort(int line) { return line < 8 ? kFirstPic + 1 : kSecondPic + 1; }
uint8_t MaskBit(int line) { return static_cast<uint8_t>(1u << (line & 7)); }

void SetMasked(int line, bool masked) {
  InterruptsOff off;
  uint8_t mask = PcPortIn(MaskPort(line));
  mask = masked ? static_cast<uint8_t>(mask | MaskBit(line)) : static_cast<uint8_t>(mask & ~MaskBit(line));
  PcPortOut(MaskPort(line), mask);
}

// Puts the slot on its line's list; the first slot on a line saves the
// line's vector and mask and points the vector at the line's handler.
void AttachLine(int slotIndex, int line) {
  LineUse& use = Driver().lines[static_cast<size_t>(line)];
  for (int i = 0; i < use.count; ++i) {
    if (use.slots[static_cast<size_t>(i)] == slotIndex) return;
  }
  if (use.count == 0) {
    use.savedVector = PcGetVector(VectorOf(line));
    use.wasMasked = (PcPortIn(MaskPort(line)) & MaskBit(line)) != 0;
    PcSetVector(VectorOf(line), LineHandler(line));
  }
  InterruptsOff off;
  use.slots[static_cast<size_t>(use.count++)] = slotIndex;
}

// Takes the slot off its line's list; the last one puts the line's mask
// and vector back.
void DetachLine(int slotIndex, int line) {
  LineUse& use = Driver().lines[static_cast<size_t>(line)];
  bool found = false;
  {
    InterruptsOff off;
    for (int i = 0; i < use.count; ++i) {
      if (use.slots[static_cast<size_t>(i)] != slotIndex) continue;
      use.slots[static_cast<size_t>(i)] = use.slots[static_cast<size_t>(use.count - 1)];
      --use.count;
      found = true;
      break;
    }
  }
  if (!found || use.count > 0) return;
  if (use.wasMasked) SetMasked(line, true);
  PcSetVector(VectorOf(line), use.savedVector);
  use.savedVector = nullptr;
}

int OpenTimer(const UartSlot& s) {
  InterruptsOff off;
  return s.openTimer;
}

void StartTimer(UartSlot& s) {
  InterruptsOff off;
  s.openTimer = 0;
}

// Reads what the UART has pending until it reports no interrupt, for at
// most about a second: stale input and old status do not reach the rings.
void DrainPending(UartSlot& s) {
  StartTimer(s);
  for (;;) {
    s.lineStatus = PcPortIn(s.lineStatusAt);
    s.modemStatus = PcPortIn(s.modemStatusAt);
    PcPortIn(s.base);
    if ((PcPortIn(s.identify) & kNoInterrupt) || OpenTimer(s) >= kDrainTicks) return;
  }
}

}  // namespace

int Divisor(int rateCode) {
  switch (rateCode) {
    case -384:
      return 3;
    case -576:
      return 2;
    case -1152:
      return 1;
    case 50: case 75: case 110: case 134: case 150: case 300: case 600: case 1200: case 1800:
    case 2000: case 2400: case 4800: case 9600: case 14400: case 19200:
      return 115200 / rateCode;
    default:
      return 0;
  }
}

int OpenUart(UartSlot& s, int slotIndex, int rateCode, int parity, int stopBits, int dataBits) {
  int divisor = Divisor(rateCode);
  auto control = static_cast<uint8_t>((dataBits - 5) + (stopBits - 1) * 4 + kParityBits[parity]);

  s.savedModemControl = PcPortIn(s.modemControl);
  s.savedInterruptEnable = PcPortIn(s.interruptEnable);
  s.savedLineControl = PcPortIn(s.lineControl);
  PcPortOut(s.lineControl, static_cast<uint8_t>(s.savedLineControl | kDivisorLatch));
  s.savedDivisorLow = PcPortIn(s.base);
  s.savedDivisorHigh = PcPortIn(static_cast<uint16_t>(s.base + 1));

  PcPortOut(s.lineControl, control);
  PcPortOut(s.lineControl, static_cast<uint8_t>(control | kDivisorLatch));
  PcPortOut(s.base, Low(static_cast<uint16_t>(divisor)));
  PcPortOut(static_cast<uint16_t>(s.base + 1), High(static_cast<uint16_t>(divisor)));
  PcPortOut(s.lineControl, control);

  AttachLine(slotIndex, s.line);
  HookMachine();  // with the first port: the tick and DOS's calls
  PcPortOut(s.interruptEnable, kAllInterrupts);
  PcPortOut(s.modemControl, kDtrRtsOut2);
  DrainPending(s);

  {
    InterruptsOff off;
    s.rateCode = rateCode;
    s.parity = parity;
    s.stopBits = stopBits;
    s.dataBits = dataBits;
    s.open = true;
    s.hold = false;
    s.ctsFlow = false;
    s.breaks = s.framing = s.parityErrors = s.overruns = 0;
    s.bytesSent = 0;
    s.ctsRetry = 0;
    s.ticksSinceService = 0;
    s.breakSpacing = 3;  // the first break after the open counts
    RingClear(s.receive);
    RingClear(s.transmit);
    PcPortIn(s.base);
  }
  SetMasked(s.line, false);
  if (s.line >= 8) SetMasked(kCascadeLine, false);
  return 0;
}

void DrainOutput(UartSlot& s) {
  StartTimer(s);
  for (;;) {
    {
      InterruptsOff off;
      if (s.transmit.count == 0 || s.hold || s.openTimer >= kDrainTicks) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void CloseUart(UartSlot& s, int slotIndex) {
  DrainOutput(s);
  {
    // Held, the service leaves the registers alone while they are put back
    // (a handler of the line may still run for the other slot on it).
    InterruptsOff off;
    s.hold = true;
  }
  PcPortOut(s.lineControl, kDivisorLatch);
  PcPortOut(s.base, s.savedDivisorLow);
  PcPortOut(static_cast<uint16_t>(s.base + 1), s.savedDivisorHigh);
  PcPortOut(s.lineControl, static_cast<uint8_t>(s.savedLineControl & ~kDivisorLatch));
  PcPortOut(s.interruptEnable, s.savedInterruptEnable);
  PcPortOut(s.modemControl, s.savedModemControl);
  PcPortOut(s.lineControl, s.savedLineControl);
  DetachLine(slotIndex, s.line);
  InterruptsOff off;
  s.open = false;
  s.hold = false;
}

}  // namespace kv::uart
