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

PosixSlot* OpenSlot(int port, int& status) {
  PosixSlot* s = Bind(port, status);
  if (s != nullptr && !s->open) {
    status = -7;
    return nullptr;
  }
  return s;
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

// Notes a signal that has arrived since the service last looked.
void CatchUp(PosixSlot& s) {
  if (HangUpSignalled() && !s.hungUp) MarkHungUp(s);
}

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

namespace {

constexpr int kSendWaitMs = 100;  // how long ComSend writes what the line has not taken yet

// Wakes the service for what is still queued, unless it is due to look
// anyway. Releases the lock.
void LeaveToService(PosixSlot& s, std::unique_lock<std::mutex>& lock) {
  const bool wake = (s.transmit.count > 0 || Staged(s) > 0) && !s.armed && !s.kicked && !s.hungUp;
  if (wake) s.kicked = true;
  lock.unlock();
  if (wake) Kick(s);
}

// On a line without a rate, which takes what it is given as soon as its
// reader has made room: the door's thread writes to it itself until done()
// or the deadline, so that a long display costs one wait for every time
// the line is full, not a round trip through the service for every write.
template <typename Done>
void WriteWhileWaiting(PosixSlot& s, std::unique_lock<std::mutex>& lock, Clock::time_point deadline,
                       const Done& done) {
  while (!done()) {
    if (s.deviceFull) {
      const int fd = s.outFd;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      s.doorSends = true;
      lock.unlock();
      pollfd out{fd, POLLOUT, 0};
      const int ready = ::poll(&out, 1, static_cast<int>(std::max<long long>(left, 0)));
      lock.lock();
      s.doorSends = false;
      if (ready == 0) break;  // the time is up
      if (ready < 0) continue;  // a signal: done() tells whether it hung up the line
      if (out.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        MarkHungUp(s);
        break;
      }
      s.deviceFull = false;
    }
    const int before = s.transmit.count;
    const size_t staged = Staged(s);
    SendQueued(s, true);
    if (!s.deviceFull && s.transmit.count == before && Staged(s) == staged) {
      // Nothing moved and the line did not say it is full: wait as any line.
      s.sent.wait_until(lock, deadline, done);
      break;
    }
  }
}

// WriteWhileWaiting, then what is still queued is the service's to send.
template <typename Done>
void SendWhileWaiting(PosixSlot& s, std::unique_lock<std::mutex>& lock, Clock::time_point deadline,
                      const Done& done) {
  WriteWhileWaiting(s, lock, deadline, done);
  LeaveToService(s, lock);
}

// ComWrite, and ComSend when straight is true.
int Hand(int port, const char* bytes, size_t size, bool straight) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  if (size == 0) return 0;
  int n = static_cast<int>(std::min<size_t>(size, kRingSize + 1));
  std::unique_lock<std::mutex> lock(s->lock);
  CatchUp(*s);
  if (s->hungUp) return 0;  // nothing can go out; the carrier tells the door
  // A large text for a line without a rate, with nothing in the ring
  // before it, is written at once from where it is, behind what the line's
  // queue holds. While the queue holds more than kStageLimit, the door's
  // thread first writes it as the line takes it, for a moment, as a
  // blocking write would.
  straight = straight && s->bulk && !s->hold && !s->doorSends && size >= kLargeWrite && size <= kSendMost;
  // What waits in the ring goes first, into the line's queue.
  if (straight && s->transmit.count > 0 && !s->deviceFull) TakeRing(*s);
  straight = straight && s->transmit.count == 0;
  if (straight && s->deviceFull && Staged(*s) > kStageLimit) {
    auto taken = [&] { return Staged(*s) <= kStageLimit || s->hungUp || s->hold || HangUpSignalled(); };
    WriteWhileWaiting(*s, lock, Clock::now() + std::chrono::milliseconds(kSendWaitMs), taken);
  }
  straight = straight && !s->hungUp && !s->hold && (!s->deviceFull || Staged(*s) <= kStageLimit);
  if (straight) {
    SendStraight(*s, bytes, size);
    // The rest is the next straight text's to write first; the service
    // takes it over only when none comes soon.
    s->straightLeft = Staged(*s) > 0;
    if (s->straightLeft) s->firstQueued = Clock::now();
    LeaveToService(*s, lock);
    return 0;
  }
  if (!RingPutAll(s->transmit, bytes, n)) return -8;
  int before = s->transmit.count - n;
  if (before == 0 && Staged(*s) == 0) s->firstQueued = Clock::now();
  if (s->hold) return 0;
  // Half a ring is worth handing on here rather than waking the service
  // for it. What the device does not take, or what is less, the service
  // sends soon; it needs waking only when it is not already due to look.
  if (s->transmit.count >= kFlushAt && !s->deviceFull) SendQueued(*s, false);
  LeaveToService(*s, lock);
  return 0;
}

}  // namespace

int ComWrite(int port, const std::string& text) { return Hand(port, text.data(), text.size(), false); }

int ComSend(int port, const char* bytes, size_t size) { return Hand(port, bytes, size, true); }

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

int ComInCount(int port, int& waiting) {
  // Asked once a display line: the count needs no lock, a hang-up signal
  // not yet noted does, to mark the line (and signal its wait handle).
  PosixSlot* s = FindOpen(port);
  if (s != nullptr && !HangUpSignalled()) {
    waiting = s->received.load(std::memory_order_acquire);
    return 0;
  }
  int status = 0;
  if (s == nullptr) s = OpenSlot(port, status);
  if (s == nullptr) return status;
  Guard guard(s->lock);
  waiting = s->receive.count;
  CatchUp(*s);
  SyncReady(*s);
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
  // checks of a first binding.
  PosixSlot* s = FindOpen(port);
  int status = 0;
  if (s == nullptr) s = OpenSlot(port, status);
  if (s == nullptr) return status;
  // The lines as the service last read them need no lock; a hang-up
  // signal not yet noted does, to mark the line.
  if (HangUpSignalled()) {
    Guard guard(s->lock);
    CatchUp(*s);
  }
  m = kModemValues.of[s->modemStatus.load(std::memory_order_acquire)];
  return 0;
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

int ComWaitRoom(int port, int bytes, int timeoutMs) {
  int status = 0;
  PosixSlot* s = OpenSlot(port, status);
  if (s == nullptr) return status;
  if (bytes > kRingSize) return 0;
  std::unique_lock<std::mutex> lock(s->lock);
  auto done = [&] {
    return s->transmit.count + bytes <= kRingSize || s->hungUp || s->hold || HangUpSignalled();
  };
  const auto wait = std::chrono::milliseconds(std::max(timeoutMs, 0));
  if (!s->bulk) {
    s->sent.wait_for(lock, wait, done);
    return 0;
  }
  SendWhileWaiting(*s, lock, Clock::now() + wait, done);
  return 0;
}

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
