// The serial port driver: up to two ports open at once, each with an
// 8192-byte receive ring and an 8192-byte transmit ring that the port's
// service fills and drains while the door's code runs. Every operation
// takes the port number (1-16) first and returns 0 when done or a negative
// status: -1 bad port, -2 bad rate code, -3 bad parity, -4 bad stop bits,
// -5 bad data bits, -7 port not open, -8 no room for the whole text, -9 no
// device answers, -14 interrupt line above 15, -26 both slots taken.
//
// A port number is bound to one of the two slots the first time any
// operation names it and stays bound until the driver is removed. No
// operation waits, except ComWaitRoom, the short drain of ComClose and the
// moment ComSend may give a line that takes part of a large text.
//
// Rate codes are the rate itself up to 19200 (50, 75, 110, 134, 150, 300,
// 600, 1200, 1800, 2000, 2400, 4800, 9600, 14400, 19200) and minus the rate
// divided by 100 above it (-384, -576, -1152). Parity 0 none, 1 odd, 2
// even, 3 mark, 4 space; stop bits 1 or 2; data bits 5 to 8.
#pragma once

#include <cstddef>
#include <string>

namespace kv {

constexpr int kRingSize = 8192;
constexpr int kReadLimit = 1024;  // most bytes one ComRead returns

// The eight modem-status values, carrier detect first: the lines as the
// port's service last read them and whether each changed since the read
// before.
struct ModemStatus {
  int carrierDetect = 0, ringIndicator = 0, dataSetReady = 0, clearToSend = 0;
  int carrierChanged = 0, ringEnded = 0, dataSetReadyChanged = 0, clearToSendChanged = 0;
};

// Line errors counted since ComOpen, each 0-255 (a full receive ring
// counts as an overrun).
struct LineErrors {
  int breaks = 0, framing = 0, parity = 0, overruns = 0;
};

// Stores a base address and interrupt line for the port (-14 for a line
// above 15); a back end over an operating-system device has no use for
// them and keeps them only for the record.
int ComSetIrqAddr(int port, int baseAddress, int line);
// Opens the port at the rate and format, empties both rings, raises DTR and
// RTS and starts the port's service. The settings and lines as found are
// kept for ComClose.
int ComOpen(int port, int rateCode, int parity, int stopBits, int dataBits);
// Opens the port over descriptors the door inherited instead of a device:
// input from inFd, output to outFd (0 and 1 for a caller on the door's
// standard input and output; one socket for both). A terminal among them
// is made raw. There is no rate, format or modem line: the carrier is up
// until end of input, a read or write error, a hang-up (POLLHUP), SIGHUP or
// SIGTERM. With telnet 1 the line speaks telnet: the client's commands are
// dropped, its CR NUL and CR LF arrive as CR, and 0xFF is sent doubled.
// ComClose puts the descriptors' settings back and leaves them open. -9
// when a descriptor is not open.
int ComOpenStream(int port, int inFd, int outFd, int telnet);
// Stops the service and restores the settings and lines as ComOpen found
// them; what is still queued is given a moment (at most a second) to go
// out first. -7 when the port is not open.
int ComClose(int port);
// Queues the whole text for sending, or nothing of it (-8) when the
// transmit ring lacks room.
int ComWrite(int port, const std::string& text);
// Queues the n bytes as ComWrite does, or sends them for less: on a line
// without a rate (a pty, a socket) from 16 KB up to kSendMost bytes with
// nothing in the transmit ring go straight to the line, and what it does
// not take at once waits in the line's own queue, beyond the ring (so 0
// even for more than a ring). While that queue holds more than 32 KB the
// line is written as it takes it, for at most 20 ms, as a blocking write
// would; still more than that, and the text is refused (-8) as ComWrite
// refuses it.
int ComSend(int port, const char* bytes, size_t n);
constexpr size_t kSendMost = 131072;
// Takes up to min(maximum, 1024, bytes waiting) received bytes into text.
int ComRead(int port, int maximum, std::string& text);
// waiting = received bytes in the ring.
int ComInCount(int port, int& waiting);
// sentSinceLast = bytes sent since the previous call (then reset to 0);
// waiting = bytes still in the transmit ring.
int ComOutStatus(int port, int& sentSinceLast, int& waiting);
int ComModemStatus(int port, ModemStatus& status);
// True while the port is open, its carrier is up, no received byte waits
// and no hang-up signal has come: the one question a long display asks at
// every line, with nothing for ComModemStatus and ComInCount to tell
// while it holds.
bool ComLineQuiet(int port);
int ComLineErrors(int port, LineErrors& errors);
// While CTS flow is on, output waits while the modem holds CTS low.
int ComCtsFlowOn(int port);
int ComCtsFlowOff(int port);
// ComHold stops the port's service (nothing is sent or received by the
// driver) until ComResume. What is queued is sent first, given at most
// the moment ComClose gives it.
int ComHold(int port);
int ComResume(int port);
// Switches the port table to the PS/2 layout (nothing to switch on a back
// end over operating-system devices).
void ComUsePs2Ports();

// Waits, at most timeoutMs, until the transmit ring has room for bytes more,
// or the line has hung up. The toolkit waits here instead of asking
// ComOutStatus again and again. On a line without a rate (a pty, a socket)
// the waiting thread itself writes to the line as soon as it takes more.
int ComWaitRoom(int port, int bytes, int timeoutMs);
// A file descriptor that poll() sees readable while received bytes wait or
// the line has hung up; -1 when the port is not open or is held.
int ComWaitHandle(int port);

// The end of the program for the driver: closes every open port as
// ComClose does, unbinds both slots and gives back what the driver took
// over (its signal handlers). The first ComOpen registers it to run at
// exit; tests call it between cases.
void ComRemoveDriver();

}  // namespace kv
