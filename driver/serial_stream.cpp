// Ports over descriptors the door inherited from the board: the caller on
// the door's standard input and output, or on a socket. There is no rate,
// format or modem line to set: the descriptors are made non-blocking (and
// raw, when one is a terminal; a TCP socket sends without delay), and put
// back as found when the port closes.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "driver/serial_posix_slot.h"

namespace kv {

namespace {

// Raw bytes both ways on a terminal: no echo, no line editing, no signals
// from the caller's keys and no output processing (the door sends CR LF).
void MakeTerminalRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

int OpenStream(PosixSlot& s, int inFd, int outFd, bool telnet) {
  int inFlags = inFd < 0 ? -1 : ::fcntl(inFd, F_GETFL);
  int outFlags = outFd < 0 ? -1 : ::fcntl(outFd, F_GETFL);
  if (inFlags < 0 || outFlags < 0) return -9;
  // A caller who has gone must end the door through its carrier-loss
  // steps, not through the signal a write to a closed socket or pipe
  // raises.
  std::signal(SIGPIPE, SIG_IGN);
  s.stream = true;
  s.telnet = telnet;
  s.telnetIn = {};
  DropStaged(s);
  s.modemLines = false;
  s.bulk = true;  // no rate: a terminal or socket takes large writes
  s.carrierWired = false;
  s.countsAtOpen = {};
  s.savedInFlags = inFlags;
  s.savedOutFlags = outFlags;
  s.inTerminal = ::tcgetattr(inFd, &s.saved) == 0;
  s.outTerminal = outFd != inFd && ::tcgetattr(outFd, &s.savedOut) == 0;
  if (s.inTerminal) MakeTerminalRaw(inFd);
  if (s.outTerminal) MakeTerminalRaw(outFd);
  ::fcntl(inFd, F_SETFL, inFlags | O_NONBLOCK);
  if (outFd != inFd) ::fcntl(outFd, F_SETFL, outFlags | O_NONBLOCK);
  // A TCP line sends each write at once: otherwise a write shorter than a
  // segment waits for the far side's acknowledgement of the one before,
  // which a caller's system may delay by tens of milliseconds.
  socklen_t size = sizeof s.savedNoDelay;
  s.tcpLine = ::getsockopt(outFd, IPPROTO_TCP, TCP_NODELAY, &s.savedNoDelay, &size) == 0;
  if (s.tcpLine) {
    int on = 1;
    ::setsockopt(outFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  s.outFd = outFd;
  s.fd = inFd;
  return 0;
}

void RestoreStream(PosixSlot& s) {
  int inFd = s.fd.exchange(-1);
  int outFd = s.outFd.exchange(-1);
  if (inFd < 0) return;
  // Standard input and output are often one terminal: the output side is
  // put back first, so that the settings of the input side are the last.
  if (s.tcpLine && outFd >= 0) ::setsockopt(outFd, IPPROTO_TCP, TCP_NODELAY, &s.savedNoDelay, sizeof s.savedNoDelay);
  s.tcpLine = false;
  if (outFd != inFd && outFd >= 0) {
    if (s.outTerminal) ::tcsetattr(outFd, TCSANOW, &s.savedOut);
    ::fcntl(outFd, F_SETFL, s.savedOutFlags);
  }
  if (s.inTerminal) ::tcsetattr(inFd, TCSANOW, &s.saved);
  ::fcntl(inFd, F_SETFL, s.savedInFlags);
  s.stream = false;
}

}  // namespace kv
