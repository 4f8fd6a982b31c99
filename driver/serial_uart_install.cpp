// The UART back end's place in the machine: the port table (its default,
// the BIOS's addresses, the PS/2 layout), first use, the hooks on the
// timer tick and DOS's calls, and the end of the program, which closes
// every port and gives back every vector the driver took.
//
// DOS's load-and-execute call counts a child; a terminate call while a
// child runs is the child ending and only counts it down, so the sysop's
// DOS shell leaves the driver in place. While no child runs, the program's
// own request to replace the timer-tick vector is answered as done and
// ignored: the watchdog stays on the tick.
#include <cstdlib>

#include "driver/serial_uart.h"
#include "driver/serial_uart_slot.h"

namespace kv::uart {

namespace {

constexpr uint16_t kDefaultBases[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr uint16_t kPs2Bases[] = {0x3220, 0x3228, 0x4220, 0x4228, 0x5220, 0x5228};
constexpr int kTickVector = 0x1C, kTerminateVector = 0x20, kDosVector = 0x21, kIdleVector = 0x28;

bool gExitRegistered = false;

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  return static_cast<uint16_t>(PcPeekByte(segment, offset) |
                               PcPeekByte(segment, static_cast<uint16_t>(offset + 1)) << 8);
}

bool Ps2Machine() {
  PcRegisters regs;
  regs.ax = 0xC000;
  PcInterrupt(0x15, regs);
  if (regs.carry) return false;
  uint8_t model = PcPeekByte(regs.es, static_cast<uint16_t>(regs.bx + 2));
  uint8_t submodel = PcPeekByte(regs.es, static_cast<uint16_t>(regs.bx + 3));
  return model == 0xF8 || model == 0xFA ||
         (model == 0xFC && (submodel == 0x04 || submodel == 0x05 || submodel == 0x09));
}

void Chain(PcHandler handler, PcRegisters& regs) {
  if (handler != nullptr) handler(regs);
}

// A terminate call: the end of a child, or of the program.
void Terminating() {
  UartDriver& d = Driver();
  if (d.children > 0) {
    --d.children;
  } else {
    RemoveDriver();
  }
}

void TerminateHook(PcRegisters& regs) {
  PcHandler next = Driver().savedTerminate;
  Terminating();
  Chain(next, regs);
}

void DosHook(PcRegisters& regs) {
  UartDriver& d = Driver();
  PcHandler next = d.savedDos;
  uint8_t function = High(regs.ax);
  if (regs.ax == 0x4B00) {
    ++d.children;
  } else if (function == 0x00 || function == 0x4C) {
    Terminating();
  } else if (regs.ax == 0x251C && d.children == 0) {
    regs.carry = false;
    return;
  }
  Chain(next, regs);
}

// DOS's idle call is hooked with the rest so that it is given back with
// them; the driver has nothing to do in it.
void IdleHook(PcRegisters& regs) { Chain(Driver().savedIdle, regs); }

void Unhook() {
  UartDriver& d = Driver();
  if (!d.hooked) return;
  PcSetVector(kTickVector, d.savedTick);
  PcSetVector(kTerminateVector, d.savedTerminate);
  PcSetVector(kDosVector, d.savedDos);
  PcSetVector(kIdleVector, d.savedIdle);
  d.hooked = false;
}

}  // namespace

UartDriver& Driver() {
  static UartDriver driver = [] {
    UartDriver d;
    DefaultPortTable(d);
    return d;
  }();
  return driver;
}

void DefaultPortTable(UartDriver& d) {
  for (int i = 0; i < kPorts; ++i) {
    PortEntry& e = d.table[static_cast<size_t>(i)];
    if (i < 4) {
      e = {kDefaultBases[i], i % 2 == 0 ? 4 : 3};
    } else if (i < 8) {
      e = {kDefaultBases[i - 4], 4};
    } else {
      e = {0x3F8, 4};
    }
  }
}

void UsePs2Ports(UartDriver& d) {
  for (int i = 2; i < 8; ++i) d.table[static_cast<size_t>(i)].base = kPs2Bases[i - 2];
  for (int i = 1; i < kPorts; ++i) d.table[static_cast<size_t>(i)].line = 3;
}

void FirstUse() {
  UartDriver& d = Driver();
  if (d.firstUseDone) return;
  d.firstUseDone = true;
  if (!gExitRegistered) gExitRegistered = std::atexit(ComRemoveDriver) == 0;
  if (Ps2Machine()) UsePs2Ports(d);
  for (int i = 0; i < 4; ++i) {
    uint16_t base = PeekWord(0x40, static_cast<uint16_t>(2 * i));
    if (base != 0) d.table[static_cast<size_t>(i)].base = base;
  }
  d.slots[1] = d.slots[0] = UartSlot{};
}

void HookMachine() {
  UartDriver& d = Driver();
  if (d.hooked) return;
  d.savedTick = PcGetVector(kTickVector);
  d.savedTerminate = PcGetVector(kTerminateVector);
  d.savedDos = PcGetVector(kDosVector);
  d.savedIdle = PcGetVector(kIdleVector);
  d.children = 0;
  PcSetVector(kTickVector, TickHook);
  PcSetVector(kTerminateVector, TerminateHook);
  PcSetVector(kDosVector, DosHook);
  PcSetVector(kIdleVector, IdleHook);
  d.hooked = true;
}

void RemoveDriver() {
  UartDriver& d = Driver();
  for (size_t i = 0; i < d.slots.size(); ++i) {
    if (d.slots[i].open) CloseUart(d.slots[i], static_cast<int>(i));
  }
  Unhook();
  InterruptsOff off;
  for (UartSlot& s : d.slots) s = UartSlot{};
  DefaultPortTable(d);
  d.children = 0;
  d.firstUseDone = false;
}

}  // namespace kv::uart
