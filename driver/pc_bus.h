// The PC hardware as the UART back end reaches it: I/O ports, the
// interrupt vector table, software interrupts (BIOS and DOS calls), the
// interrupt flag and the bytes of low memory. The back end touches the
// machine through these routines only; on a PC they are single
// instructions, and the tests link them to the simulated PC of tests/simpc.
#pragma once

#include <cstdint>

namespace kv {

// The registers a software interrupt takes and gives back. handler stands
// for the far pointer in DS:DX of DOS's set-vector call.
struct PcRegisters;
using PcHandler = void (*)(PcRegisters& regs);

struct PcRegisters {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0;
  bool carry = false;
  PcHandler handler = nullptr;
};

constexpr uint8_t High(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
constexpr uint8_t Low(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }

// IN and OUT: a port where nothing answers reads FFh.
uint8_t PcPortIn(uint16_t port);
void PcPortOut(uint16_t port, uint8_t value);

// The interrupt vector table (256 entries).
PcHandler PcGetVector(int number);
void PcSetVector(int number, PcHandler handler);
// INT number: runs the handler the vector points at.
void PcInterrupt(int number, PcRegisters& regs);

// CLI and STI: while interrupts are disabled no interrupt handler runs.
// On the door's side calls may nest, each disable with its enable. A
// handler starts with interrupts disabled; enabling them there lets other
// interrupts in until it returns.
void PcDisableInterrupts();
void PcEnableInterrupts();

// A byte of memory at segment:offset.
uint8_t PcPeekByte(uint16_t segment, uint16_t offset);

}  // namespace kv
