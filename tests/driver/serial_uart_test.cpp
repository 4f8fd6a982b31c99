// The serial back end for PC hardware, on the simulated PC: the contract
// cases, then what only this back end has: divisors and line control, the
// registers put back at close, the port table (BIOS addresses, PS/2
// machines, a moved port), CTS flow, two ports on one interrupt line, a lost
// interrupt, line errors, and the driver's life across a DOS shell.
#include <chrono>
#include <string>
#include <thread>

#include "driver/pc_bus.h"
#include "driver/serial_uart.h"
#include "tests/driver/serial_contract.h"
#include "tests/simpc/sim_pc.h"

namespace kv {
namespace {

// COM1 to COM3 as an AT has them: COM1 and COM3 share line 4.
constexpr uint16_t kBases[] = {0, 0x3F8, 0x2F8, 0x3E8};

SimPcSetup AtSetup() {
  SimPcSetup setup;
  setup.uarts = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}};
  setup.biosPorts = {0x3F8, 0x2F8, 0x3E8, 0};
  return setup;
}

void UartSetUp() { SimPcStart(AtSetup()); }

void UartTearDown() {
  SimStartClock();  // a close may give queued bytes a moment to go out
  uart::ComRemoveDriver();
  SimPcStop();
}

void UartSend(int port, const std::string& bytes) { SimSend(kBases[port], bytes); }

std::string UartReceived(int port, size_t atLeast) {
  std::string out;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (out.size() < atLeast && std::chrono::steady_clock::now() < end) {
    out += SimTake(kBases[port]);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // anything more?
  return out + SimTake(kBases[port]);
}

void UartHangUp(int port) { SimSetModemLines(kBases[port], kMsrCts); }

const SerialDriver kUartDriver = {
    uart::ComSetIrqAddr, uart::ComOpen,       uart::ComClose,       uart::ComWrite,
    uart::ComRead,       uart::ComInCount,    uart::ComOutStatus,   uart::ComModemStatus,
    uart::ComLineErrors, uart::ComCtsFlowOn,  uart::ComCtsFlowOff,  uart::ComHold,
    uart::ComResume,
};
const SerialLine kUartLine = {"uart",     UartSetUp,    UartTearDown, UartSend,
                              UartReceived, UartHangUp, &kUartDriver};

INSTANTIATE_TEST_SUITE_P(Uart, SerialContract, ::testing::Values(&kUartLine),
                         [](const auto& test) { return std::string(test.param->name); });

int Open(int port, int rateCode = 19200) { return uart::ComOpen(port, rateCode, 0, 1, 8); }

int InCount(int port) {
  int waiting = -1;
  EXPECT_EQ(uart::ComInCount(port, waiting), 0);
  return waiting;
}

int OutWaiting(int port) {
  int sent = 0, waiting = -1;
  EXPECT_EQ(uart::ComOutStatus(port, sent, waiting), 0);
  return waiting;
}

bool Masked(int line) {
  uint8_t mask = PcPortIn(line < 8 ? 0x21 : 0xA1);
  return ((mask >> (line & 7)) & 1) != 0;
}

class SerialUartTest : public ::testing::Test {
 protected:
  void SetUp() override { UartSetUp(); }
  void TearDown() override { UartTearDown(); }

  // Bytes written to port, as the far end of base receives them.
  static void ExpectCarried(int port, uint16_t base, const std::string& text) {
    ASSERT_EQ(uart::ComWrite(port, text), 0);
    std::string got;
    EXPECT_TRUE(Eventually([&] {
      got += SimTake(base);
      return got.size() >= text.size();
    }));
    EXPECT_EQ(got, text);
    SimSend(base, text);
    EXPECT_TRUE(Eventually([&] { return InCount(port) == static_cast<int>(text.size()); }));
    std::string back;
    EXPECT_EQ(uart::ComRead(port, 1024, back), 0);
    EXPECT_EQ(back, text);
  }
};

TEST_F(SerialUartTest, OpenProgramsDivisorAndLineControl) {
  struct Case {
    int rate, parity, stop, data;
    uint16_t divisor;
    uint8_t lineControl;
  };
  const Case cases[] = {
      {-384, 0, 1, 8, 3, 0x03},   {-1152, 0, 1, 8, 1, 0x03}, {2400, 0, 1, 8, 48, 0x03},
      {-576, 0, 1, 8, 2, 0x03},   {50, 0, 1, 8, 2304, 0x03}, {14400, 0, 1, 8, 8, 0x03},
      {9600, 2, 1, 7, 12, 0x1A},  {1200, 1, 2, 5, 96, 0x0C}, {300, 3, 1, 6, 384, 0x29},
      {19200, 4, 2, 8, 6, 0x3F},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(uart::ComOpen(1, c.rate, c.parity, c.stop, c.data), 0) << c.rate;
    SimUart chip = SimUartState(0x3F8);
    EXPECT_EQ(chip.divisor, c.divisor) << c.rate;
    EXPECT_EQ(chip.lineControl, c.lineControl) << c.rate;
    EXPECT_EQ(chip.interruptEnable, 0x0F);
    EXPECT_EQ(chip.modemControl, 0x0B);  // DTR, RTS, OUT2
    EXPECT_FALSE(Masked(4));
    EXPECT_EQ(uart::ComClose(1), 0);
  }
}

// ComClose puts every register back as ComOpen found it: a BBS that held
// DTR up keeps its caller, one that had it down gets it down again.
TEST_F(SerialUartTest, CloseRestoresRegistersAndDtr) {
  const uint8_t modemControls[] = {0x00, 0x01, 0x03, 0x09};
  for (uint8_t before : modemControls) {
    PcPortOut(0x3FB, 0x80);
    PcPortOut(0x3F8, 0x30);  // 2400 bits a second
    PcPortOut(0x3F9, 0x00);
    PcPortOut(0x3FB, 0x1A);
    PcPortOut(0x3F9, 0x00);
    PcPortOut(0x3FC, before);
    PcHandler vector = PcGetVector(0x0C);
    ASSERT_EQ(Open(1, -1152), 0);
    ASSERT_EQ(uart::ComClose(1), 0);
    SimUart chip = SimUartState(0x3F8);
    EXPECT_EQ(chip.divisor, 0x30);
    EXPECT_EQ(chip.lineControl, 0x1A);
    EXPECT_EQ(chip.interruptEnable, 0x00);
    EXPECT_EQ(chip.modemControl, before);
    EXPECT_EQ(PcGetVector(0x0C), vector);
    EXPECT_TRUE(Masked(4));
  }
}

TEST_F(SerialUartTest, PortWhereNothingAnswersIsRefused) {
  int waiting = 0;
  EXPECT_EQ(uart::ComInCount(4, waiting), -9);  // COM4: no BIOS address, nothing at 2E8h
  EXPECT_EQ(Open(4), -9);
  EXPECT_EQ(Open(1), 0);  // the refused port took no slot
  EXPECT_EQ(Open(2), 0);
}

// IRQ=5 ADDR=&H2E8 (and the same on a line of the second controller):
// the port moves before the open, and its line's vector and mask are the
// driver's while it is open and as found after.
TEST_F(SerialUartTest, MovedPortUsesItsAddressAndLine) {
  for (int line : {5, 10}) {
    SimPcSetup setup;
    setup.uarts = {{0x2E8, line}};
    SimPcStart(setup);
    int vector = line < 8 ? 0x08 + line : 0x70 + line - 8;
    PcHandler before = PcGetVector(vector);
    EXPECT_EQ(uart::ComSetIrqAddr(1, 0x2E8, line), 0) << line;  // 3F8h does not answer
    ASSERT_EQ(Open(1), 0) << line;
    EXPECT_NE(PcGetVector(vector), before);
    EXPECT_FALSE(Masked(line));
    EXPECT_FALSE(Masked(2));  // the cascade
    ExpectCarried(1, 0x2E8, "moved " + std::to_string(line));
    ASSERT_EQ(uart::ComClose(1), 0);
    EXPECT_EQ(PcGetVector(vector), before);
    EXPECT_TRUE(Masked(line));
    uart::ComRemoveDriver();
  }
}

// A PS/2 (model F8h, FAh, or FCh submodel 04h, 05h, 09h) has COM3 at
// 3220h on line 3; other machines have it at 3E8h. The BIOS's addresses
// take the place of COM1 to COM4's.
TEST_F(SerialUartTest, MachineModelAndBiosChooseThePortTable) {
  struct Case {
    uint8_t model, submodel;
    bool ps2;
  };
  const Case cases[] = {{0xF8, 0x00, true},  {0xFA, 0x00, true},  {0xFC, 0x04, true},
                        {0xFC, 0x05, true},  {0xFC, 0x09, true},  {0xFC, 0x01, false},
                        {0xFE, 0x00, false}, {0xFB, 0x04, false}};
  for (const Case& c : cases) {
    SimPcSetup setup;
    setup.model = c.model;
    setup.submodel = c.submodel;
    setup.uarts = {{0x3220, 3}};
    SimPcStart(setup);
    EXPECT_EQ(Open(3), c.ps2 ? 0 : -9) << std::hex << int{c.model} << " " << int{c.submodel};
    if (c.ps2) ExpectCarried(3, 0x3220, "ps/2");
    uart::ComRemoveDriver();
  }
  SimPcSetup setup;
  setup.uarts = {{0x2F8, 4}, {0x3E8, 3}};
  setup.biosPorts = {0x2F8, 0, 0, 0x3E8};
  SimPcStart(setup);
  ASSERT_EQ(Open(1), 0);
  ASSERT_EQ(Open(4), 0);
  ExpectCarried(1, 0x2F8, "first");
  ExpectCarried(4, 0x3E8, "fourth");
}

TEST_F(SerialUartTest, Ps2LayoutOnRequest) {
  SimPcSetup setup = AtSetup();
  setup.uarts.push_back({0x5228, 3});
  SimPcStart(setup);
  uart::ComUsePs2Ports();
  ASSERT_EQ(Open(8), 0);
  ExpectCarried(8, 0x5228, "eighth");
}

// With CTS flow on and CTS low, queued bytes stay queued; they go out
// within a tick of CTS rising. Without CTS flow, CTS does not matter.
TEST_F(SerialUartTest, CtsHoldsOutputUntilItRises) {
  SimStopClock();
  SimSetModemLines(0x3F8, kMsrCarrier | kMsrDsr);
  ASSERT_EQ(Open(1), 0);
  ASSERT_EQ(uart::ComCtsFlowOn(1), 0);
  ASSERT_EQ(uart::ComWrite(1, "waiting for CTS"), 0);
  for (int tick = 0; tick < 5; ++tick) SimTick();
  EXPECT_EQ(SimTake(0x3F8), "");
  EXPECT_EQ(OutWaiting(1), 15);

  SimSetModemLines(0x3F8, kMsrCarrier | kMsrDsr | kMsrCts);
  SimTick();
  EXPECT_EQ(UartReceived(1, 15), "waiting for CTS");
  EXPECT_EQ(OutWaiting(1), 0);

  SimSetModemLines(0x3F8, kMsrCarrier | kMsrDsr);
  ASSERT_EQ(uart::ComCtsFlowOff(1), 0);
  ASSERT_EQ(uart::ComWrite(1, "regardless"), 0);
  EXPECT_EQ(UartReceived(1, 10), "regardless");
}

// COM1 and COM3 share line 4: one edge-triggered request stands for both,
// so the handler must serve both every time. The clock is stopped, so the
// tick cannot make up for a port the handler missed.
TEST_F(SerialUartTest, TwoPortsOnOneLineAreBothServed) {
  SimStopClock();
  ASSERT_EQ(Open(1), 0);
  ASSERT_EQ(Open(3), 0);
  std::string one = Pattern(3000, 1), three = Pattern(3000, 3);
  ASSERT_EQ(uart::ComWrite(1, one), 0);
  ASSERT_EQ(uart::ComWrite(3, three), 0);
  SimSend(0x3F8, three);
  SimSend(0x3E8, one);
  EXPECT_EQ(UartReceived(1, 3000), one);
  EXPECT_EQ(UartReceived(3, 3000), three);
  EXPECT_TRUE(Eventually([] { return InCount(1) == 3000 && InCount(3) == 3000; }));
  for (int port : {1, 3}) {
    std::string all, piece;
    while (uart::ComRead(port, 1024, piece) == 0 && !piece.empty()) all += piece;
    EXPECT_EQ(all, port == 1 ? three : one) << port;
  }
  ASSERT_EQ(uart::ComClose(3), 0);  // COM1 goes on alone on the line
  EXPECT_FALSE(Masked(4));
  ExpectCarried(1, 0x3F8, "still here");
}

// A lost transmitter-empty interrupt stalls the line until the watchdog's
// second tick serves the port; then the bytes flow again.
TEST_F(SerialUartTest, LostInterruptIsCoveredByTheTick) {
  SimStopClock();
  ASSERT_EQ(Open(1), 0);
  // The request the open left latched is served first.
  ASSERT_TRUE(Eventually([] { return (PcPortIn(0x20) & 0x10) == 0; }));
  SimLoseNextInterrupt(4);
  std::string text = Pattern(100, 7);
  ASSERT_EQ(uart::ComWrite(1, text), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string got = SimTake(0x3F8);
  EXPECT_EQ(got, text.substr(0, 1));  // the kick's byte; its interrupt was lost
  SimTick();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(SimTake(0x3F8), "");
  SimTick();
  EXPECT_EQ(got + UartReceived(1, 99), text);
}

// A resumed port is served again within one tick, though its line's
// request came while it was held.
TEST_F(SerialUartTest, ResumeServesWithinATick) {
  SimStopClock();
  ASSERT_EQ(Open(1), 0);
  ASSERT_EQ(uart::ComHold(1), 0);
  SimSend(0x3F8, "abc");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(uart::ComResume(1), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(InCount(1), 0);
  SimTick();
  EXPECT_TRUE(Eventually([] { return InCount(1) == 3; }));
}

// Line errors are counted; a break counts again only 3 ticks after the
// last one counted (one long break is seen many times).
TEST_F(SerialUartTest, LineErrorsAndBreakSpacing) {
  SimStopClock();
  ASSERT_EQ(Open(1), 0);
  LineErrors errors;
  auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  SimLineError(0x3F8, kLsrFraming | kLsrParity);
  settle();
  SimLineError(0x3F8, kLsrOverrun | kLsrFraming);
  settle();
  ASSERT_EQ(uart::ComLineErrors(1, errors), 0);
  EXPECT_EQ(errors.framing, 2);
  EXPECT_EQ(errors.parity, 1);
  EXPECT_EQ(errors.overruns, 1);
  EXPECT_EQ(errors.breaks, 0);

  SimLineError(0x3F8, kLsrBreak);
  settle();
  SimTick();
  SimTick();
  SimLineError(0x3F8, kLsrBreak);  // 2 ticks later: the same break
  settle();
  ASSERT_EQ(uart::ComLineErrors(1, errors), 0);
  EXPECT_EQ(errors.breaks, 1);
  for (int tick = 0; tick < 3; ++tick) SimTick();
  SimLineError(0x3F8, kLsrBreak);
  settle();
  ASSERT_EQ(uart::ComLineErrors(1, errors), 0);
  EXPECT_EQ(errors.breaks, 2);
}

void Dos(uint16_t ax, PcHandler handler = nullptr) {
  PcRegisters regs;
  regs.ax = ax;
  regs.handler = handler;
  PcInterrupt(0x21, regs);
  EXPECT_FALSE(regs.carry) << std::hex << ax;
}

void OtherTick(PcRegisters&) {}

// A DOS shell (load-and-execute, then the child's terminate) leaves the
// driver in place; the program's own terminate removes it and gives back
// every vector and register. While no child runs, the program cannot take
// the tick away from the driver.
TEST_F(SerialUartTest, DosShellKeepsTheDriverTheProgramsEndRemovesIt) {
  for (uint16_t programEnd : {uint16_t{0x4C00}, uint16_t{0x0000}, uint16_t{0x2000}}) {
    UartSetUp();
    const int vectors[] = {0x0C, 0x0B, 0x1C, 0x20, 0x21, 0x28};
    PcHandler before[6];
    for (int i = 0; i < 6; ++i) before[i] = PcGetVector(vectors[i]);
    PcPortOut(0x3FC, 0x00);
    ASSERT_EQ(Open(1), 0);
    ASSERT_EQ(Open(2), 0);
    PcHandler tick = PcGetVector(0x1C);
    EXPECT_NE(tick, before[2]);

    Dos(0x251C, OtherTick);
    EXPECT_EQ(PcGetVector(0x1C), tick);
    Dos(0x4B00);
    Dos(0x4C00);  // the shell ends
    EXPECT_EQ(SimDos().execs, 1);
    EXPECT_EQ(SimDos().terminations, 1);
    EXPECT_EQ(PcGetVector(0x1C), tick);
    ExpectCarried(1, 0x3F8, "after the shell");

    if (programEnd == 0x2000) {
      PcRegisters regs;
      PcInterrupt(0x20, regs);
    } else {
      Dos(programEnd);
    }
    EXPECT_EQ(SimDos().terminations, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PcGetVector(vectors[i]), before[i]) << std::hex << vectors[i];
    EXPECT_EQ(SimUartState(0x3F8).modemControl, 0x00);
    EXPECT_TRUE(Masked(4));
    EXPECT_TRUE(Masked(3));
    int waiting = 0;
    EXPECT_EQ(uart::ComInCount(1, waiting), -7);  // bound afresh, not open
    uart::ComRemoveDriver();
  }
}

}  // namespace
}  // namespace kv
