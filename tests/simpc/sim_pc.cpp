// The simulated PC's bus, its processor's interrupt side and the tests'
// hold on it.
#include "tests/simpc/sim_pc.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "tests/simpc/sim_pc_machine.h"

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;
using Lock = std::unique_lock<std::mutex>;

// 65536 periods of the 1.193182 MHz timer: 18.2 ticks a second.
constexpr auto kTickPeriod = std::chrono::microseconds(54925);

std::unique_ptr<SimMachine> gMachine;
// True on the machine's thread while it runs a handler: the processor's
// interrupts are already off there.
thread_local bool tInInterrupt = false;

SimUart* UartAt(SimMachine& m, uint16_t port) {
  for (SimUart& u : m.uarts) {
    if (port >= u.base && port < u.base + 8) return &u;
  }
  return nullptr;
}

SimUart& UartOf(SimMachine& m, uint16_t base) {
  SimUart* u = UartAt(m, base);
  if (u == nullptr) throw std::logic_error("no simulated UART at that address");
  return *u;
}

// Brings every UART line's input at the controllers in step with the UARTs
// on it. Called after every change, so that no edge goes unseen.
void UpdateLines(SimMachine& m) {
  std::array<bool, 16> high{};
  std::array<bool, 16> used{};
  for (const SimUart& u : m.uarts) {
    used[static_cast<size_t>(u.line)] = true;
    if (UartInterrupting(u)) high[static_cast<size_t>(u.line)] = true;
  }
  for (int line = 1; line < 16; ++line) {
    if (used[static_cast<size_t>(line)]) PicSetLevel(m.pics, line, high[static_cast<size_t>(line)]);
  }
}

void Changed(SimMachine& m) {
  UpdateLines(m);
  m.dirty = true;
  m.wake.notify_all();
}

void RaiseTick(SimMachine& m) {
  PicSetLevel(m.pics, 0, true);
  PicSetLevel(m.pics, 0, false);
}

// One step of the machine, with the processor's interrupts off: the
// clock, one byte each way on every line, and at most one interrupt
// delivered. False when there was nothing to do.
bool Step(SimMachine& m, Lock& lock) {
  m.dirty = false;
  bool busy = false;
  if (m.clockRunning && Clock::now() >= m.nextTick) {
    m.nextTick = std::max(m.nextTick + kTickPeriod, Clock::now());
    RaiseTick(m);
  }
  if (m.ticksWanted > 0) {
    --m.ticksWanted;
    RaiseTick(m);
    busy = true;
  }
  for (SimUart& u : m.uarts) busy = UartStep(u) || busy;
  UpdateLines(m);
  int vector = PicAcknowledge(m.pics);
  if (vector < 0) return busy;
  PcHandler handler = m.vectors[static_cast<size_t>(vector)];
  lock.unlock();
  if (handler != nullptr) {
    tInInterrupt = true;
    PcRegisters regs;
    handler(regs);
    tInInterrupt = false;
  }
  lock.lock();
  if (vector == 0x08) {
    ++m.ticksHandled;
    m.ticked.notify_all();
  }
  return true;
}

// The machine's thread. The line moves only while the door's thread has
// interrupts enabled: the processor is taken to be fast next to the line,
// so no byte crosses it during a stretch of code with interrupts off.
void Run(SimMachine* machine) {
  SimMachine& m = *machine;
  for (;;) {
    bool busy = false;
    {
      std::lock_guard<std::recursive_mutex> cpu(m.cpu);
      Lock lock(m.state);
      if (m.stop) return;
      busy = Step(m, lock);
    }
    if (busy) continue;
    Lock lock(m.state);
    auto wanted = [&] { return m.dirty || m.stop || m.ticksWanted > 0; };
    if (m.clockRunning) {
      m.wake.wait_until(lock, m.nextTick, wanted);
    } else {
      m.wake.wait(lock, wanted);
    }
  }
}

}  // namespace

SimMachine& Machine() { return *gMachine; }

// --- the bus -----------------------------------------------------------

uint8_t PcPortIn(uint16_t port) {
  if (!gMachine) return 0xFF;
  SimMachine& m = *gMachine;
  std::lock_guard<std::mutex> guard(m.state);
  uint8_t value = 0xFF;
  if (PicPort(port)) {
    value = PicRead(m.pics, port);
  } else if (SimUart* u = UartAt(m, port)) {
    value = UartRead(*u, port - u->base);
  }
  Changed(m);
  return value;
}

void PcPortOut(uint16_t port, uint8_t value) {
  if (!gMachine) return;
  SimMachine& m = *gMachine;
  std::lock_guard<std::mutex> guard(m.state);
  if (PicPort(port)) {
    PicWrite(m.pics, port, value);
  } else if (SimUart* u = UartAt(m, port)) {
    UartWrite(*u, port - u->base, value);
  }
  Changed(m);
}

PcHandler PcGetVector(int number) {
  if (!gMachine) return nullptr;
  std::lock_guard<std::mutex> guard(gMachine->state);
  return gMachine->vectors[static_cast<size_t>(number & 0xFF)];
}

void PcSetVector(int number, PcHandler handler) {
  if (!gMachine) return;
  std::lock_guard<std::mutex> guard(gMachine->state);
  gMachine->vectors[static_cast<size_t>(number & 0xFF)] = handler;
}

void PcInterrupt(int number, PcRegisters& regs) {
  PcHandler handler = PcGetVector(number);
  if (handler != nullptr) handler(regs);
}

void PcDisableInterrupts() {
  if (gMachine && !tInInterrupt) gMachine->cpu.lock();
}

void PcEnableInterrupts() {
  if (gMachine && !tInInterrupt) gMachine->cpu.unlock();
}

uint8_t PcPeekByte(uint16_t segment, uint16_t offset) {
  if (!gMachine) return 0xFF;
  std::lock_guard<std::mutex> guard(gMachine->state);
  return gMachine->memory[(static_cast<uint32_t>(segment) * 16 + offset) & 0xFFFFF];
}

// --- the tests' side ---------------------------------------------------

void SimPcStart(const SimPcSetup& setup) {
  SimPcStop();
  gMachine = std::make_unique<SimMachine>();
  SimMachine& m = *gMachine;
  for (const SimUartSetup& s : setup.uarts) {
    SimUart u;
    u.base = s.base;
    u.line = s.line;
    UartSetModemLines(u, setup.modemLines);
    u.modemStatus &= 0xF0;  // powered on that way: nothing has changed
    m.uarts.push_back(u);
  }
  // The BIOS leaves the timer, the keyboard and the cascade enabled.
  m.pics.first.mask = 0xF8;
  m.pics.second.mask = 0xFF;
  InstallBios(m, setup);
  m.clockRunning = setup.clockRunning;
  m.nextTick = Clock::now() + kTickPeriod;
  m.processor = std::thread(Run, &m);
}

void SimPcStop() {
  if (!gMachine) return;
  {
    std::lock_guard<std::mutex> guard(gMachine->state);
    gMachine->stop = true;
    gMachine->wake.notify_all();
  }
  gMachine->processor.join();
  gMachine.reset();
}

void SimSend(uint16_t base, const std::string& bytes) {
  std::lock_guard<std::mutex> guard(gMachine->state);
  SimUart& u = UartOf(*gMachine, base);
  u.toDoor.insert(u.toDoor.end(), bytes.begin(), bytes.end());
  Changed(*gMachine);
}

std::string SimTake(uint16_t base) {
  std::lock_guard<std::mutex> guard(gMachine->state);
  std::string bytes;
  bytes.swap(UartOf(*gMachine, base).fromDoor);
  return bytes;
}

void SimSetModemLines(uint16_t base, uint8_t lines) {
  std::lock_guard<std::mutex> guard(gMachine->state);
  UartSetModemLines(UartOf(*gMachine, base), lines);
  Changed(*gMachine);
}

void SimLineError(uint16_t base, uint8_t bits) {
  std::lock_guard<std::mutex> guard(gMachine->state);
  UartOf(*gMachine, base).errors |= static_cast<uint8_t>(bits & 0x1E);
  Changed(*gMachine);
}

SimUart SimUartState(uint16_t base) {
  std::lock_guard<std::mutex> guard(gMachine->state);
  return UartOf(*gMachine, base);
}

void SimLoseNextInterrupt(int line) {
  std::lock_guard<std::mutex> guard(gMachine->state);
  gMachine->pics.loseNext[static_cast<size_t>(line)] = true;
}

void SimStopClock() {
  std::lock_guard<std::mutex> guard(gMachine->state);
  gMachine->clockRunning = false;
}

void SimStartClock() {
  std::lock_guard<std::mutex> guard(gMachine->state);
  gMachine->clockRunning = true;
  gMachine->nextTick = Clock::now() + kTickPeriod;
  Changed(*gMachine);
}

void SimTick() {
  SimMachine& m = *gMachine;
  Lock lock(m.state);
  uint64_t target = m.ticksHandled + static_cast<uint64_t>(m.ticksWanted) + 1;
  ++m.ticksWanted;
  Changed(m);
  if (!m.ticked.wait_for(lock, std::chrono::seconds(2), [&] { return m.ticksHandled >= target; })) {
    throw std::logic_error("the simulated tick was not handled");
  }
}

SimDosCalls SimDos() {
  std::lock_guard<std::mutex> guard(gMachine->state);
  return gMachine->dos;
}

}  // namespace kv
