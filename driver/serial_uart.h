// The serial driver's back end for PC hardware: the operations of
// driver/serial.h, with the same arguments, results and status codes, on
// an 8250/16450-compatible UART per port, the two 8259 interrupt
// controllers and the 18.2 Hz timer tick, reached through driver/pc_bus.h
// only. On Linux the door uses the back end over serial devices; this one
// runs on the simulated PC of the tests.
//
// Port n's base address and interrupt line come from the port table: COM1
// to COM4 at 3F8h, 2F8h, 3E8h, 2E8h on lines 4, 3, 4, 3 (or where the BIOS
// data area says), ports 5 to 8 at the same addresses on line 4, ports 9
// to 16 at 3F8h on line 4; ComUsePs2Ports or a PS/2 machine switches to
// the PS/2 layout and ComSetIrqAddr moves one port. An interrupt handler
// per line (serving the up to two slots on it) moves one byte each way per
// pass; the timer tick serves every open port at least every second tick,
// so a lost interrupt costs at most two ticks.
//
// The first ComOpen hooks the timer tick and DOS's terminate, function and
// idle calls: the driver removes itself when the program ends, but not
// when a child that the door started (a DOS shell) ends.
#pragma once

#include <string>

#include "driver/serial.h"

namespace kv::uart {

int ComSetIrqAddr(int port, int baseAddress, int line);
int ComOpen(int port, int rateCode, int parity, int stopBits, int dataBits);
int ComClose(int port);
int ComWrite(int port, const std::string& text);
int ComRead(int port, int maximum, std::string& text);
int ComInCount(int port, int& waiting);
int ComOutStatus(int port, int& sentSinceLast, int& waiting);
int ComModemStatus(int port, ModemStatus& status);
int ComLineErrors(int port, LineErrors& errors);
int ComCtsFlowOn(int port);
int ComCtsFlowOff(int port);
int ComHold(int port);
int ComResume(int port);
void ComUsePs2Ports();
// Waits, checking every millisecond, for room or a hold.
int ComWaitRoom(int port, int bytes, int timeoutMs);
// There is no descriptor to wait on: always -1.
int ComWaitHandle(int port);
void ComRemoveDriver();

}  // namespace kv::uart
