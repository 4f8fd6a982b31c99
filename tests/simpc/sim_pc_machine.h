// Inside the simulated PC: the machine record that sim_pc.cpp runs and
// sim_pc_bios.cpp fills with the BIOS's and DOS's part.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/simpc/sim_pc.h"
#include "tests/simpc/sim_pic.h"
#include "tests/simpc/sim_uart.h"

namespace kv {

struct SimMachine {
  std::mutex state;  // guards everything below but cpu and the thread
  std::condition_variable wake;    // something changed: the thread looks again
  std::condition_variable ticked;  // a tick's handlers have run
  // Held while the processor's interrupts are off: by the door's thread
  // between PcDisableInterrupts and PcEnableInterrupts, by the machine's
  // thread while a handler runs.
  std::recursive_mutex cpu;

  std::vector<SimUart> uarts;
  SimPics pics;
  std::array<PcHandler, 256> vectors{};
  std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 20);
  SimDosCalls dos;

  bool dirty = false;
  bool stop = false;
  bool clockRunning = true;
  std::chrono::steady_clock::time_point nextTick;
  int ticksWanted = 0;  // SimTick's ticks not yet raised
  uint64_t ticksHandled = 0;
  std::thread processor;
};

// The running machine.
SimMachine& Machine();
// Lays out low memory and the ROM's configuration table and points every
// vector at the BIOS's and DOS's handlers.
void InstallBios(SimMachine& machine, const SimPcSetup& setup);

constexpr uint16_t kBiosSegment = 0x0040;
constexpr uint32_t kTickCount = 0x46C;  // linear address of the BIOS tick count

}  // namespace kv
