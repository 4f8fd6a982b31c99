// The device side of the back end over Linux serial devices: which device
// a port is, opening it at a rate and format with termios, the modem lines,
// and putting everything back as it was found.
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "driver/serial_posix_slot.h"

namespace kv {

namespace {

struct Rate {
  int code;
  speed_t speed;  // B0: set the exact rate instead
  int rate;
};

constexpr Rate kRates[] = {
    {50, B50, 50},        {75, B75, 75},          {110, B110, 110},       {134, B134, 134},
    {150, B150, 150},     {300, B300, 300},       {600, B600, 600},       {1200, B1200, 1200},
    {1800, B1800, 1800},  {2000, B0, 2000},       {2400, B2400, 2400},    {4800, B4800, 4800},
    {9600, B9600, 9600},  {14400, B0, 14400},     {19200, B19200, 19200}, {-384, B38400, 38400},
    {-576, B57600, 57600}, {-1152, B115200, 115200},
};

const Rate* FindRate(int code) {
  for (const Rate& r : kRates) {
    if (r.code == code) return &r;
  }
  return nullptr;
}

tcflag_t CharacterSize(int dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

// Raw bytes both ways, no modem-control hang-up of our own: carrier is
// watched by the service, and the lines are put back by RestoreDevice.
void MakeRaw(termios& t) {
  ::cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL | CRTSCTS);
  t.c_cflag |= CREAD | CLOCAL;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

void SetFormat(termios& t, int parity, int stopBits, int dataBits) {
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
  t.c_cflag |= CharacterSize(dataBits);
  switch (parity) {
    case 1:
      t.c_cflag |= PARENB | PARODD;
      break;
    case 2:
      t.c_cflag |= PARENB;
      break;
    case 3:  // mark: the parity bit always 1
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case 4:  // space: the parity bit always 0
      t.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  if (stopBits == 2) t.c_cflag |= CSTOPB;
}

// The device's error totals, or zeros when it keeps none.
LineErrors DeviceTotals(int fd, bool modemLines) {
  serial_icounter_struct counts{};
  if (!modemLines || ::ioctl(fd, TIOCGICOUNT, &counts) != 0) return {};
  return {counts.brk, counts.frame, counts.parity, counts.overrun + counts.buf_overrun};
}

}  // namespace

bool RateCodeKnown(int rateCode) { return FindRate(rateCode) != nullptr; }

std::string PortDevice(int port) {
  std::string name = "KELVANE_COM" + std::to_string(port);
  const char* device = std::getenv(name.c_str());
  if (device != nullptr && *device != '\0') return device;
  return "/dev/ttyS" + std::to_string(port - 1);
}

int OpenDevice(PosixSlot& s, const std::string& device, int rateCode, int parity, int stopBits,
               int dataBits) {
  const Rate* rate = FindRate(rateCode);
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -9;
  termios t{};
  if (rate == nullptr || ::tcgetattr(fd, &t) != 0) {
    ::close(fd);
    return -9;  // not a serial device
  }
  s.saved = t;
  int lines = 0;
  s.modemLines = ::ioctl(fd, TIOCMGET, &lines) == 0;
  s.savedLines = s.modemLines ? lines : 0;
  s.carrierWired = s.modemLines && (lines & TIOCM_CAR) != 0;
  // A device without modem lines (a pseudo-terminal) has no rate to keep
  // to: it takes what it is given as fast as its reader reads.
  s.bulk = !s.modemLines;
  s.countsAtOpen = DeviceTotals(fd, s.modemLines);

  MakeRaw(t);
  speed_t speed = rate->speed != B0 ? rate->speed : B19200;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  termios plain = t;
  SetFormat(t, parity, stopBits, dataBits);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    // Some devices refuse a format (a pseudo-terminal takes neither 7 data
    // bits nor parity); they carry the bytes all the same, so go on 8N1.
    ::tcsetattr(fd, TCSANOW, &plain);
  }
  if (rate->speed == B0) SetExactRate(fd, rate->rate);
  if (s.modemLines) {
    int up = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &up);
  }
  s.stream = false;
  s.outFd = fd;
  s.fd = fd;
  return 0;
}

void RestoreDevice(PosixSlot& s) {
  if (s.stream) {
    RestoreStream(s);
    return;
  }
  s.outFd = -1;
  int fd = s.fd.exchange(-1);
  if (fd < 0) return;
  termios t = s.saved;
  // With DTR up as found, a hang-up on close would cut off the caller that
  // the BBS is still serving.
  if (s.modemLines && (s.savedLines & TIOCM_DTR) != 0) t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  ::tcsetattr(fd, TCSANOW, &t);
  if (s.modemLines) {
    int on = s.savedLines & (TIOCM_DTR | TIOCM_RTS);
    int off = ~s.savedLines & (TIOCM_DTR | TIOCM_RTS);
    ::ioctl(fd, TIOCMBIS, &on);
    ::ioctl(fd, TIOCMBIC, &off);
  }
  ::close(fd);
}

void ReadModemLines(PosixSlot& s) {
  uint8_t now = 0;
  int lines = 0;
  if (s.modemLines && ::ioctl(s.fd, TIOCMGET, &lines) == 0) {
    if (lines & TIOCM_CTS) now |= kCts;
    if (lines & TIOCM_DSR) now |= kDsr;
    if (lines & TIOCM_RNG) now |= kRing;
    bool carrier = s.carrierWired ? (lines & TIOCM_CAR) != 0 : !s.hungUp;
    if (carrier) now |= kCarrier;
  } else {
    now = kCts;
    if (!s.hungUp) now |= kCarrier | kDsr;
  }
  if (s.hungUp) now &= static_cast<uint8_t>(~kCarrier);
  uint8_t before = s.modemStatus;
  uint8_t changed = now ^ before;
  if (changed & kCts) now |= kDeltaCts;
  if (changed & kDsr) now |= kDeltaDsr;
  if (changed & kCarrier) now |= kDeltaCarrier;
  if ((before & kRing) && !(now & kRing)) now |= kRingEnded;
  s.modemStatus = now;
  if (!(now & kCarrier) && !s.hungUp) MarkHungUp(s);
}

LineErrors DeviceLineErrors(const PosixSlot& s) {
  LineErrors now = DeviceTotals(s.fd, s.modemLines);
  return {now.breaks - s.countsAtOpen.breaks, now.framing - s.countsAtOpen.framing,
          now.parity - s.countsAtOpen.parity, now.overruns - s.countsAtOpen.overruns};
}

void SetDeviceCtsFlow(const PosixSlot& s, bool on) {
  if (s.stream) return;  // no wires to hold the output back
  termios t{};
  if (::tcgetattr(s.fd, &t) != 0) return;
  if (on) {
    t.c_cflag |= CRTSCTS;
  } else {
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  }
  ::tcsetattr(s.fd, TCSANOW, &t);
}

int DeviceOutputQueued(const PosixSlot& s) {
  int queued = 0;
  if (::ioctl(s.outFd, TIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

}  // namespace kv
