// The serial driver's operations over Linux serial devices: binding port
// numbers to the two slots, the checks and status codes, and the rings as
// the door's thread sees them. Port n is the device /dev/ttyS<n-1> unless
// the environment variable KELVANE_COM<n> names another (a USB adapter, a
// pseudo-terminal).
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "driver/serial.h"
#include "driver/serial_posix_slot.h"

namespace kv {

namespace {

constexpr int kPorts = 16;
constexpr int kCloseDrainMs = 1000;

struct PortEntry {
  int baseAddress = 0;
  int line = 0;
};

// The slots, made when a port is first bound: a door that opens no port
// (a local call) never touches their 33 KB.
using SlotArray = std::array<PosixSlot, kSlotCount>;
std::atomic<SlotArray*> gSlots{nullptr};

SlotArray& Slots() {
  if (gSlots.load() == nullptr) gSlots.store(new SlotArray);
  return *gSlots.load();
}
std::array<PortEntry, kPorts> gPortTable;
bool gRemovalRegistered = false;

using Clock = std::chrono::steady_clock;
using Guard = std::lock_guard<std::mutex>;

bool DeviceAnswers(const std::string& device) {
  struct stat info {};
  return ::stat(device.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

void MakeEvents(PosixSlot& s) {
  if (s.kickFd < 0) s.kickFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (s.readyFd < 0) s.readyFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

void CloseEvents(PosixSlot& s) {
  for (std::atomic<int>* fd : {&s.kickFd, &s.readyFd}) {
    int old = fd->exchange(-1);
    if (old >= 0) ::close(old);
  }
}

// The slot of a port, binding it to a free slot the first time (a port
// bound for a device only when its device answers).
PosixSlot* Bind(int port, int& status, bool device = true) {
  status = 0;
  if (port < 1 || port > kPorts) {
    status = -1;
    return nullptr;
  }
  for (PosixSlot& s : Slots()) {
    if (s.port == port) return &s;
  }
  for (PosixSlot& s : Slots()) {
    if (s.port != 0) continue;
    if (device && !DeviceAnswers(PortDevice(port))) {
      status = -9;
      return nullptr;
    }
    MakeEvents(s);
    s.port = port;
    return &s;
  }
  status = -26;
  return nullptr;
}

// The slot of an open port found without the checks of a first binding,
// for the status questions the door asks once a display line; null when
// the port is not open (OpenSlot then tells why).
PosixSlot* FindOpen(int port) {
  if (SlotArray* slots = gSlots.load(std::memory_order_acquire)) {
    for (PosixSlot& each : *slots) {
      if (each.port == port && each.open.load(std::memory_order_acquire)) return &each;
    }
  }
  return nullptr;
}

// The eight values of every modem-status byte.
struct ModemValues {
  ModemStatus of[256];
  constexpr ModemValues() {
    for (int b = 0; b < 256; ++b) {
      ModemStatus& m = of[b];
      m.carrierDetect = (b & kCarrier) ? 1 : 0;
      m.ringIndicator = (b & kRing) ? 1 : 0;
      m.dataSetReady = (b & kDsr) ? 1 : 0;
      m.clearToSend = (b & kCts) ? 1 : 0;
      m.carrierChanged = (b & kDeltaCarrier) ? 1 : 0;
      m.ringEnded = (b & kRingEnded) ? 1 : 0;
      m.dataSetReadyChanged = (b & kDeltaDsr) ? 1 : 0;
      m.clearToSendChanged = (b & kDeltaCts) ? 1 : 0;
    }
  }
};
constexpr ModemValues kModemValues;

// Gives what is queued a moment to leave: the ring, then the device's own
// buffer. False when some of it is still there.
bool Drain(PosixSlot& s) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kCloseDrainMs);
  std::unique_lock<std::mutex> lock(s.lock);
  auto stuck = [&] { return s.hungUp || s.hold || HangUpSignalled(); };
  s.sent.wait_until(lock, deadline, [&] { return (s.transmit.count == 0 && Staged(s) == 0) || stuck(); });
  while (!stuck() && DeviceOutputQueued(s) > 0 && Clock::now() < deadline) {
    lock.unlock();
    ::usleep(10000);
    lock.lock();
  }
  return s.transmit.count == 0 && Staged(s) == 0 && DeviceOutputQueued(s) == 0;
}

void CloseSlot(PosixSlot& s) {
  bool drained = Drain(s);
  StopService(s);
  // What could not leave in time would hold up close() for long.
  if (!drained && !s.stream) ::tcflush(s.fd, TCOFLUSH);
  RestoreDevice(s);
  Guard guard(s.lock);
  s.open = false;
  s.hold = false;
}

// Empties the rings of a slot whose line has just been opened, marks it
// open and starts its service.
void StartSlot(PosixSlot& s) {
  {
    Guard guard(s.lock);
    RingClear(s.receive);
    s.received = 0;
    RingClear(s.transmit);
    DropStaged(s);
    s.hold = false;
    s.ctsFlow = false;
    s.hungUp = false;
    s.sentSinceLast = 0;
    s.deviceFull = false;
    s.kicked = false;
    s.ringOverruns = 0;
    s.modemStatus = 0;
    ReadModemLines(s);
    s.modemStatus &= 0xF0;  // nothing has changed yet
    s.readySet = true;
    SyncReady(s);
    s.open = true;
  }
  InstallHangUpSignals();
  if (!gRemovalRegistered) gRemovalRegistered = std::atexit(ComRemoveDriver) == 0;
  StartService(s);
}

}  // namespace

PosixSlot* OpenSlot(int port, int& status) {
  PosixSlot* s = Bind(port, status);
  if (s != nullptr && !s->open) {
    status = -7;
    return nullptr;
  }
  return s;
}

void CatchUp(PosixSlot& s) {
  if (HangUpSignalled() && !s.hungUp) MarkHungUp(s);
}

PosixSlot* SlotAt(int index) {
  SlotArray* slots = gSlots.load();
  return slots != nullptr ? &(*slots)[static_cast<size_t>(index)] : nullptr;
}

int ComSetIrqAddr(int port, int baseAddress, int line) {
  if (port < 1 || port > kPorts) return -1;
  if (line > 15) return -14;
  int status = 0;
  Bind(port, status);  // a port that does not answer still gets its entry
  gPortTable[static_cast<size_t>(port - 1)] = {baseAddress, line};
  return 0;
}

int ComOpen(int port, int rateCode, int parity, int stopBits, int dataBits) {
  int status = 0;
  PosixSlot* s = Bind(port, status);
  if (s == nullptr) return status;
  if (!RateCodeKnown(rateCode)) return -2;
  if (parity < 0 || parity > 4) return -3;
  if (stopBits != 1 && stopBits != 2) return -4;
  if (dataBits < 5 || dataBits > 8) return -5;
  if (s->open) CloseSlot(*s);
  status = OpenDevice(*s, PortDevice(port), rateCode, parity, stopBits, dataBits);
  if (status != 0) return status;
  StartSlot(*s);
  return 0;
}

int ComOpenStream(int port, int inFd, int outFd, int telnet) {
  int status = 0;
  PosixSlot* s = Bind(port, status, false);
  if (s == nullptr) return status;
  if (s->open) CloseSlot(*s);
  status = OpenStream(*s, inFd, outFd, telnet != 0);
  if (status != 0) return status;
  StartSlot(*s);
  return 0;
}

int ComClose(int port) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  CloseSlot(*s);
  return 0;
}

int ComRead(int port, int maximum, std::string& text) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  Guard guard(s->lock);
  text.clear();
  RingTake(s->receive, std::min(maximum, kReadLimit), text);
  s->received.store(s->receive.count, std::memory_order_release);
  CatchUp(*s);
  SyncReady(*s);
  return 0;
}

namespace {

// ComInCount and ComModemStatus for a port not yet found open, or once a
// hang-up signal has come: under the lock, which marks the line hung up.
[[gnu::noinline]] int InCountLocked(int port, int& waiting) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  Guard guard(s->lock);
  waiting = s->receive.count;
  CatchUp(*s);
  SyncReady(*s);
  return 0;
}

[[gnu::noinline]] int ModemStatusLocked(int port, ModemStatus& m) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  if (HangUpSignalled()) {
    Guard guard(s->lock);
    CatchUp(*s);
  }
  m = kModemValues.of[s->modemStatus.load(std::memory_order_acquire)];
  return 0;
}

}  // namespace

int ComInCount(int port, int& waiting) {
  // Asked once a display line: the count needs no lock, a hang-up signal
  // not yet noted does, to mark the line (and signal its wait handle).
  PosixSlot* s = FindOpen(port);
  if (s == nullptr || HangUpSignalled()) return InCountLocked(port, waiting);
  waiting = s->received.load(std::memory_order_acquire);
  return 0;
}

int ComOutStatus(int port, int& sentSinceLast, int& waiting) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  Guard guard(s->lock);
  sentSinceLast = s->sentSinceLast;
  s->sentSinceLast = 0;
  waiting = s->transmit.count;
  return 0;
}

int ComModemStatus(int port, ModemStatus& m) {
  // Asked once a display line: an open port's slot is found without the
  // checks of a first binding, and the lines as the service last read them
  // need no lock; a hang-up signal not yet noted does, to mark the line.
  PosixSlot* s = FindOpen(port);
  if (s == nullptr || HangUpSignalled()) return ModemStatusLocked(port, m);
  m = kModemValues.of[s->modemStatus.load(std::memory_order_acquire)];
  return 0;
}

bool ComLineQuiet(int port) {
  const PosixSlot* s = FindOpen(port);
  return s != nullptr && !HangUpSignalled() && s->received.load(std::memory_order_acquire) == 0 &&
         (s->modemStatus.load(std::memory_order_acquire) & kCarrier) != 0;
}

int ComLineErrors(int port, LineErrors& errors) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  Guard guard(s->lock);
  errors = DeviceLineErrors(*s);
  errors.overruns += s->ringOverruns;
  for (int* count : {&errors.breaks, &errors.framing, &errors.parity, &errors.overruns}) *count &= 0xFF;
  return 0;
}

int ComCtsFlowOn(int port) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  SetDeviceCtsFlow(*s, true);
  Guard guard(s->lock);
  s->ctsFlow = true;
  return 0;
}

int ComCtsFlowOff(int port) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  SetDeviceCtsFlow(*s, false);
  Guard guard(s->lock);
  s->ctsFlow = false;
  return 0;
}

int ComHold(int port) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  // What was sent before the hold reaches the line first (the caller is
  // told to wait): the gathered output goes now, and is given the moment a
  // close gives it.
  {
    Guard guard(s->lock);
    s->firstQueued = Clock::time_point{};
  }
  Kick(*s);
  Drain(*s);
  {
    Guard guard(s->lock);
    s->hold = true;
  }
  Kick(*s);
  return 0;
}

int ComResume(int port) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  {
    Guard guard(s->lock);
    s->hold = false;
    s->firstQueued = Clock::now();
  }
  Kick(*s);
  return 0;
}

void ComUsePs2Ports() {}

int ComWaitHandle(int port) {
  SlotArray* slots = gSlots.load();
  if (slots == nullptr) return -1;
  for (PosixSlot& s : *slots) {
    if (s.port == port && s.open && !s.hold) return s.readyFd;
  }
  return -1;
}

void ComRemoveDriver() {
  if (SlotArray* slots = gSlots.load()) {
    for (PosixSlot& s : *slots) {
      if (s.open) CloseSlot(s);
      CloseEvents(s);
      s.port = 0;
    }
  }
  gPortTable = {};
  RestoreHangUpSignals();
}

}  // namespace kv
