// The simulated PC's firmware and DOS, as far as the serial driver meets
// them: the BIOS data area and configuration table, the timer interrupt
// that counts ticks and calls INT 1Ch, the handler of unexpected
// interrupts, the machine model answer, and the DOS calls for vectors,
// load-and-execute and terminate (which here only count).
#include <mutex>

#include "tests/simpc/sim_pc_machine.h"

namespace kv {

namespace {

constexpr uint16_t kRomSegment = 0xF000, kConfigTable = 0xE6F5;

void PutWord(std::vector<uint8_t>& memory, uint32_t at, uint16_t value) {
  memory[at] = Low(value);
  memory[at + 1] = High(value);
}

void Nothing(PcRegisters&) {}

// INT 08h: the tick count, INT 1Ch, then end of interrupt.
void TimerInterrupt(PcRegisters&) {
  {
    SimMachine& m = Machine();
    std::lock_guard<std::mutex> guard(m.state);
    for (uint32_t at = kTickCount; at < kTickCount + 4 && ++m.memory[at] == 0; ++at) {
    }
  }
  PcRegisters regs;
  PcInterrupt(0x1C, regs);
  PcPortOut(0x20, 0x20);
}

// An interrupt no program claimed: acknowledged and forgotten.
void UnexpectedFirst(PcRegisters&) { PcPortOut(0x20, 0x20); }
void UnexpectedSecond(PcRegisters&) {
  PcPortOut(0xA0, 0x20);
  PcPortOut(0x20, 0x20);
}

// INT 15h: only function C0h, the configuration table.
void BiosServices(PcRegisters& regs) {
  if (High(regs.ax) != 0xC0) {
    regs.carry = true;
    return;
  }
  regs.es = kRomSegment;
  regs.bx = kConfigTable;
  regs.ax = Low(regs.ax);
  regs.carry = false;
}

void Terminate() {
  SimMachine& m = Machine();
  std::lock_guard<std::mutex> guard(m.state);
  ++m.dos.terminations;
}

void DosTerminate(PcRegisters&) { Terminate(); }

// INT 21h: set and get vector, load-and-execute, terminate.
void DosFunctions(PcRegisters& regs) {
  SimMachine& m = Machine();
  uint8_t function = High(regs.ax);
  regs.carry = false;
  if (function == 0x25) {
    PcSetVector(Low(regs.ax), regs.handler);
  } else if (function == 0x35) {
    regs.handler = PcGetVector(Low(regs.ax));
  } else if (regs.ax == 0x4B00) {
    std::lock_guard<std::mutex> guard(m.state);
    ++m.dos.execs;
  } else if (function == 0x00 || function == 0x4C) {
    Terminate();
  } else {
    regs.carry = true;
  }
}

}  // namespace

void InstallBios(SimMachine& m, const SimPcSetup& setup) {
  int serialPorts = 0;
  for (size_t i = 0; i < setup.biosPorts.size(); ++i) {
    PutWord(m.memory, static_cast<uint32_t>(kBiosSegment * 16 + 2 * i), setup.biosPorts[i]);
    if (setup.biosPorts[i] != 0) ++serialPorts;
  }
  // The equipment word: the serial port count in bits 9..11, a colour
  // display, a maths-less AT.
  PutWord(m.memory, kBiosSegment * 16 + 0x10, static_cast<uint16_t>(0x0020 | serialPorts << 9));
  uint32_t table = kRomSegment * 16 + kConfigTable;
  PutWord(m.memory, table, 8);
  m.memory[table + 2] = setup.model;
  m.memory[table + 3] = setup.submodel;

  m.vectors.fill(Nothing);
  for (int line = 0; line < 8; ++line) {
    m.vectors[static_cast<size_t>(0x08 + line)] = UnexpectedFirst;
    m.vectors[static_cast<size_t>(0x70 + line)] = UnexpectedSecond;
  }
  m.vectors[0x08] = TimerInterrupt;
  m.vectors[0x15] = BiosServices;
  m.vectors[0x20] = DosTerminate;
  m.vectors[0x21] = DosFunctions;
}

}  // namespace kv
