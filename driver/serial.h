// The serial port driver: up to two ports open at once, each with an
// 8192-byte receive ring and an 8192-byte transmit ring. Every operation
// takes the port number (1-16) first and returns 0 when done or a negative
// status: -1 bad port, -2 bad rate code, -3 bad parity, -4 bad stop bits,
// -5 bad data bits, -7 port not open, -8 no room for the whole text, -9 no
// device, -14 interrupt line above 15, -26 both slots taken.
#pragma once

#include <string>

namespace kv {

constexpr int kRingSize = 8192;

// The eight modem-status values, carrier detect first.
struct ModemStatus {
  int carrierDetect = 0, ringIndicator = 0, dataSetReady = 0, clearToSend = 0;
  int carrierChanged = 0, ringEnded = 0, dataSetReadyChanged = 0, clearToSendChanged = 0;
};

int ComSetIrqAddr(int port, int baseAddress, int line);
int ComOpen(int port, int rateCode, int parity, int stopBits, int dataBits);
int ComClose(int port);
int ComWrite(int port, const std::string& text);
int ComRead(int port, int maximum, std::string& text);
int ComInCount(int port, int& waiting);
int ComOutStatus(int port, int& sentSinceLast, int& waiting);
int ComModemStatus(int port, ModemStatus& status);
int ComCtsFlowOn(int port);
int ComCtsFlowOff(int port);
int ComHold(int port);
int ComResume(int port);
void ComUsePs2Ports();
// The file descriptor to wait on for the port's input, or -1.
int ComWaitHandle(int port);

}  // namespace kv
