// The simulated PC that the UART back end runs on in the tests: the
// routines of driver/pc_bus.h over a machine with 8250 UARTs (sim_uart.h),
// the two 8259 controllers (sim_pic.h), the interrupt vector table, the
// 18.2 Hz timer tick, low memory with the BIOS data area (serial base
// addresses at 0040:0000, the equipment word at 0040:0010, the tick count
// at 0040:006C), the BIOS's machine model answer (INT 15h function C0h)
// and the few DOS calls the driver watches (sim_pc_bios.cpp).
//
// Interrupts: a thread of the machine plays the processor's interrupt
// side. It delivers one interrupt at a time, with the processor's
// interrupts off, so a handler runs between two steps of the door's code
// exactly as on a PC; PcDisableInterrupts on the door's thread keeps it
// waiting (a handler that enables interrupts changes nothing: the next
// one still waits until it returns). The line moves only while the door's
// thread has interrupts enabled: the processor is taken to be fast next to
// the line. A machine with nothing to do sleeps.
//
// The tests set the machine up, play the far end of each line (bytes,
// modem lines, line errors) and look at the chips' registers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/pc_bus.h"
#include "tests/simpc/sim_uart.h"

namespace kv {

struct SimUartSetup {
  uint16_t base;
  int line;
};

struct SimPcSetup {
  std::vector<SimUartSetup> uarts;
  std::array<uint16_t, 4> biosPorts{};  // the BIOS words at 0040:0000
  uint8_t model = 0xFC, submodel = 0x01;  // an AT
  bool clockRunning = true;
  // The modem lines of every far end at power-on.
  uint8_t modemLines = kMsrCarrier | kMsrDsr | kMsrCts;
};

// What reached DOS through INT 20h and INT 21h.
struct SimDosCalls {
  int execs = 0;         // load-and-execute (4B00h)
  int terminations = 0;  // INT 20h, function 00h, function 4Ch
};

// Powers the machine on (any earlier one off first) and off.
void SimPcStart(const SimPcSetup& setup);
void SimPcStop();

// The far end of the UART at base sends bytes; what it has received since
// the last call.
void SimSend(uint16_t base, const std::string& bytes);
std::string SimTake(uint16_t base);
// The far end's modem lines (kMsrCts, kMsrDsr, kMsrRing, kMsrCarrier).
void SimSetModemLines(uint16_t base, uint8_t lines);
// The line brings line errors (kLsrBreak, kLsrFraming, ...) with the next
// status read.
void SimLineError(uint16_t base, uint8_t bits);
// A copy of the UART's state (its registers as the chip holds them).
SimUart SimUartState(uint16_t base);
// The next interrupt request on the line never reaches the controller.
void SimLoseNextInterrupt(int line);

// The 18.2 Hz clock: stopped, the tick comes only from SimTick, which
// returns once the tick's handlers have run.
void SimStopClock();
void SimStartClock();
void SimTick();

SimDosCalls SimDos();

}  // namespace kv
