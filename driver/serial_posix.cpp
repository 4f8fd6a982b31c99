// The serial driver over a Linux serial device (termios). Port n is the
// device /dev/ttyS<n-1>, unless the environment variable KELVANE_COM<n>
// names another (a USB adapter, a pseudo-terminal). There is no interrupt
// handler: the rings are served whenever the door calls the driver, and a
// write waits until the device has taken the bytes.
//
// A device without modem lines (a pseudo-terminal) has carrier until its
// far side hangs up.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "driver/serial.h"

namespace kv {

namespace {

struct Slot {
  int port = 0;  // 0: free
  int fd = -1;
  bool open = false;
  bool hold = false;
  bool ctsFlow = false;
  bool hungUp = false;
  bool hasModemLines = true;
  termios saved{};
  std::deque<char> receive;
  std::deque<char> transmit;
  int sentSinceLast = 0;
  int overruns = 0;
};

std::array<Slot, 2> gSlots;

Slot* Bind(int port, int& status) {
  status = 0;
  if (port < 1 || port > 16) {
    status = -1;
    return nullptr;
  }
  for (Slot& s : gSlots) {
    if (s.port == port) return &s;
  }
  for (Slot& s : gSlots) {
    if (s.port == 0) {
      s.port = port;
      return &s;
    }
  }
  status = -26;
  return nullptr;
}

Slot* OpenSlot(int port, int& status) {
  Slot* s = Bind(port, status);
  if (s != nullptr && !s->open) {
    status = -7;
    return nullptr;
  }
  return s;
}

std::string DeviceName(int port) {
  std::string var = "KELVANE_COM" + std::to_string(port);
  const char* env = std::getenv(var.c_str());
  if (env != nullptr && *env != '\0') return env;
  return "/dev/ttyS" + std::to_string(port - 1);
}

speed_t SpeedFor(int rateCode, bool& ok) {
  ok = true;
  switch (rateCode) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2000: return B2400;  // no 2000 on Linux: the nearest rate above
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 14400: return B19200;  // no 14400 on Linux: the nearest rate above
    case 19200: return B19200;
    case -384: return B38400;
    case -576: return B57600;
    case -1152: return B115200;
    default: ok = false; return B0;
  }
}

// Moves bytes between the device and the rings without waiting.
void Serve(Slot& s) {
  if (!s.open || s.hold || s.hungUp) return;
  char buf[1024];
  for (;;) {
    ssize_t n = ::read(s.fd, buf, sizeof buf);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (s.receive.size() < static_cast<size_t>(kRingSize)) {
          s.receive.push_back(buf[i]);
        } else {
          ++s.overruns;
        }
      }
      continue;
    }
    if (n == 0 || (n < 0 && errno == EIO)) s.hungUp = true;
    break;
  }
  while (!s.transmit.empty() && !s.hungUp) {
    size_t count = std::min<size_t>(s.transmit.size(), sizeof buf);
    for (size_t i = 0; i < count; ++i) buf[i] = s.transmit[i];
    ssize_t n = ::write(s.fd, buf, count);
    if (n > 0) {
      s.transmit.erase(s.transmit.begin(), s.transmit.begin() + n);
      s.sentSinceLast += static_cast<int>(n);
      continue;
    }
    if (n < 0 && (errno == EIO || errno == EPIPE)) s.hungUp = true;
    break;
  }
}

}  // namespace

int ComSetIrqAddr(int port, int /*baseAddress*/, int line) {
  if (port < 1 || port > 16) return -1;
  if (line > 15) return -14;
  int status = 0;
  Bind(port, status);
  return 0;  // a Linux device needs no address or interrupt line
}

int ComOpen(int port, int rateCode, int parity, int stopBits, int dataBits) {
  int status = 0;
  Slot* s = Bind(port, status);
  if (s == nullptr) return status;
  bool ok = false;
  speed_t speed = SpeedFor(rateCode, ok);
  if (!ok) return -2;
  if (parity < 0 || parity > 4) return -3;
  if (stopBits != 1 && stopBits != 2) return -4;
  if (dataBits < 5 || dataBits > 8) return -5;
  int fd = ::open(DeviceName(port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -9;
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    ::close(fd);
    return -9;
  }
  s->saved = t;
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
  t.c_cflag |= CREAD | CLOCAL | HUPCL;
  t.c_cflag |= dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
  if (parity == 1) t.c_cflag |= PARENB | PARODD;
  if (parity == 2) t.c_cflag |= PARENB;
  if (stopBits == 2) t.c_cflag |= CSTOPB;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    // A pseudo-terminal refuses some formats (7 data bits, even parity):
    // it carries the bytes all the same, so go on in plain raw mode.
    termios raw = s->saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
  }
  int lines = 0;
  s->hasModemLines = ::ioctl(fd, TIOCMGET, &lines) == 0;
  if (s->hasModemLines) {
    int up = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &up);
  }
  s->fd = fd;
  s->open = true;
  s->hold = false;
  s->hungUp = false;
  s->receive.clear();
  s->transmit.clear();
  s->sentSinceLast = 0;
  s->overruns = 0;
  return 0;
}

int ComClose(int port) {
  int status = 0;
  Slot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  // Let what is queued go out first, for at most a second.
  for (int i = 0; i < 100 && !s->transmit.empty() && !s->hungUp; ++i) {
    Serve(*s);
    if (!s->transmit.empty()) ::usleep(10000);
  }
  ::tcsetattr(s->fd, TCSANOW, &s->saved);
  ::close(s->fd);
  s->fd = -1;
  s->open = false;
  return 0;
}

int ComWrite(int port, const std::string& text) {
  int status = 0;
  Slot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  if (text.empty()) return 0;
  if (s->transmit.size() + text.size() > static_cast<size_t>(kRingSize)) return -8;
  s->transmit.insert(s->transmit.end(), text.begin(), text.end());
  Serve(*s);
  // Without an interrupt handler nothing drains the ring while the door
  // waits for a key: wait here until the device has taken it all.
  while (!s->transmit.empty() && !s->hungUp && !s->hold) {
    pollfd p{s->fd, POLLOUT, 0};
    ::poll(&p, 1, 1000);
    if (p.revents & (POLLHUP | POLLERR)) s->hungUp = true;
    Serve(*s);
  }
  return 0;
}

int ComRead(int port, int maximum, std::string& text) {
  int status = 0;
  Slot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  Serve(*s);
  size_t count = std::min<size_t>({static_cast<size_t>(std::max(maximum, 0)), 1024, s->receive.size()});
  text.assign(s->receive.begin(), s->receive.begin() + static_cast<long>(count));
  s->receive.erase(s->receive.begin(), s->receive.begin() + static_cast<long>(count));
  return 0;
}

int ComInCount(int port, int& waiting) {
  int status = 0;
  Slot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  Serve(*s);
  waiting = static_cast<int>(s->receive.size());
  return 0;
}

int ComOutStatus(int port, int& sentSinceLast, int& waiting) {
  int status = 0;
  Slot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  Serve(*s);
  sentSinceLast = s->sentSinceLast;
  s->sentSinceLast = 0;
  waiting = static_cast<int>(s->transmit.size());
  return 0;
}

int ComModemStatus(int port, ModemStatus& m) {
  int status = 0;
  Slot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  Serve(*s);
  m = ModemStatus{};
  int lines = 0;
  if (s->hasModemLines && ::ioctl(s->fd, TIOCMGET, &lines) == 0) {
    m.carrierDetect = (lines & TIOCM_CAR) ? 1 : 0;
    m.ringIndicator = (lines & TIOCM_RNG) ? 1 : 0;
    m.dataSetReady = (lines & TIOCM_DSR) ? 1 : 0;
    m.clearToSend = (lines & TIOCM_CTS) ? 1 : 0;
  } else {
    pollfd p{s->fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) s->hungUp = true;
    m.carrierDetect = s->hungUp ? 0 : 1;
    m.dataSetReady = m.carrierDetect;
    m.clearToSend = 1;
  }
  if (s->hungUp) m.carrierDetect = 0;
  return 0;
}

int ComCtsFlowOn(int port) {
  int status = 0;
  Slot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  termios t{};
  if (::tcgetattr(s->fd, &t) == 0) {
    t.c_cflag |= CRTSCTS;
    ::tcsetattr(s->fd, TCSANOW, &t);
  }
  s->ctsFlow = true;
  return 0;
}

int ComCtsFlowOff(int port) {
  int status = 0;
  Slot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  termios t{};
  if (::tcgetattr(s->fd, &t) == 0) {
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    ::tcsetattr(s->fd, TCSANOW, &t);
  }
  s->ctsFlow = false;
  return 0;
}

int ComHold(int port) {
  int status = 0;
  Slot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  s->hold = true;
  return 0;
}

int ComResume(int port) {
  int status = 0;
  Slot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  s->hold = false;
  Serve(*s);
  return 0;
}

void ComUsePs2Ports() {}

int ComWaitHandle(int port) {
  for (const Slot& s : gSlots) {
    if (s.port == port && s.open && !s.hold && !s.hungUp) return s.fd;
  }
  return -1;
}

}  // namespace kv
