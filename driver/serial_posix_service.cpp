// The service of an open port, on a thread of its own: it stores what the
// device receives in the receive ring (dropping and counting what does not
// fit), sends what waits in the transmit ring, and reads the modem lines,
// as the interrupt handler of a UART would. It sleeps in poll() while there
// is nothing to do.
//
// Output is gathered: bytes queued into an empty ring go out after at most
// kGather, or at once when half a ring is waiting (on a bulk line, once
// kLargeWrite is gathered), so a screenful leaves in a few large writes
// instead of one per piece of text.
#include <poll.h>
#include <pthread.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "driver/serial_posix_slot.h"

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kGather = std::chrono::milliseconds(2);
constexpr int kModemPollMs = 200;  // how often the modem lines are read
constexpr int kLeftToDoorMost = 4;
constexpr size_t kQueueBuffer = 8 * kStageLimit;

void Signal(int fd) {
  uint64_t one = 1;
  (void)!::write(fd, &one, sizeof one);
}

void Clear(int fd) {
  uint64_t value = 0;
  (void)!::read(fd, &value, sizeof value);
}

// Takes what the device has received into the receive ring. The device is
// read and written under the slot's lock, so that once ComHold has
// returned the service touches it no more.
void Receive(PosixSlot& s) {
  char buffer[4096];
  std::lock_guard<std::mutex> guard(s.lock);
  while (!s.hold && !s.stop) {
    ssize_t n = ::read(s.fd, buffer, sizeof buffer);
    if (n > 0 && s.telnet) {
      std::string keys;
      TelnetDecode(s.telnetIn, buffer, static_cast<size_t>(n), keys);
      s.ringOverruns += RingPutSome(s.receive, keys.data(), static_cast<int>(keys.size()));
      s.received.store(s.receive.count, std::memory_order_release);
      SyncReady(s);
      continue;
    }
    if (n > 0) {
      s.ringOverruns += RingPutSome(s.receive, buffer, static_cast<int>(n));
      s.received.store(s.receive.count, std::memory_order_release);
      SyncReady(s);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) MarkHungUp(s);  // 0 bytes, or EIO: the far side is gone
    return;
  }
}

// The device can take more, and output is due.
void Transmit(PosixSlot& s) {
  std::lock_guard<std::mutex> guard(s.lock);
  s.deviceFull = false;
  if (!s.hold && !s.stop) SendQueued(s, true);
}

// What the next wait is for: output (when it is due) and the longest wait.
struct Plan {
  bool active = false;
  bool output = false;
  int timeoutMs = -1;
};

Plan NextWait(PosixSlot& s) {
  Plan plan;
  if (HangUpSignalled() && !s.hungUp) MarkHungUp(s);
  plan.active = !s.hold && !s.hungUp;
  s.kicked = false;
  // While the door's thread sends itself, the service leaves the output
  // alone and is to be woken for it again afterwards.
  s.armed = plan.active && !s.doorSends && (s.transmit.count > 0 || Staged(s) > 0);
  if (!plan.active) return plan;
  const size_t queued = static_cast<size_t>(s.transmit.count) + Staged(s);
  // A full bulk line that the door's thread is still handing text to is
  // the door's to write: once its ring is full it waits for the line and
  // writes itself. The service looks again after kGather and takes the
  // output over once the door has handed nothing for that long (or after
  // kLeftToDoorMost such looks), so that both do not wake for every time
  // the line takes more.
  const bool doorWrites = s.bulk && s.deviceFull && s.handed != s.handedSeen && s.leftToDoor < kLeftToDoorMost;
  s.handedSeen = s.handed;
  s.leftToDoor = doorWrites ? s.leftToDoor + 1 : 0;
  if (queued > 0 && !s.doorSends && doorWrites) {
    plan.timeoutMs = static_cast<int>(kGather.count());
  } else if (queued > 0 && !s.doorSends) {
    Clock::time_point due = s.firstQueued + kGather;
    Clock::time_point now = Clock::now();
    const size_t enough = s.bulk ? kLargeWrite : static_cast<size_t>(kFlushAt);
    if (now >= due || (!s.straightLeft && (queued >= enough || s.deviceFull))) {
      plan.output = true;
    } else {
      auto wait = std::chrono::duration_cast<std::chrono::microseconds>(due - now).count();
      plan.timeoutMs = static_cast<int>(std::max<long long>(1, (wait + 999) / 1000));
    }
  }
  if (s.modemLines) plan.timeoutMs = plan.timeoutMs < 0 ? kModemPollMs : std::min(plan.timeoutMs, kModemPollMs);
  return plan;
}

void Serve(PosixSlot* slot) {
  PosixSlot& s = *slot;
  for (;;) {
    Plan plan;
    {
      std::lock_guard<std::mutex> guard(s.lock);
      if (s.stop) return;
      plan = NextWait(s);
    }
    // Output goes to the same descriptor, or (standard output) to another.
    bool apart = s.outFd != s.fd;
    short events = static_cast<short>(POLLIN | (plan.output && !apart ? POLLOUT : 0));
    pollfd fds[3] = {{s.kickFd, POLLIN, 0}, {s.fd, events, 0}, {s.outFd, POLLOUT, 0}};
    nfds_t count = !plan.active ? 1 : plan.output && apart ? 3 : 2;
    ::poll(fds, count, plan.timeoutMs);
    if (fds[0].revents & POLLIN) Clear(s.kickFd);
    if (!plan.active) continue;
    short got = fds[1].revents;
    short out = count == 3 ? fds[2].revents : got;
    if (got & (POLLIN | POLLHUP | POLLERR)) Receive(s);
    if (plan.output && (out & POLLOUT)) Transmit(s);
    std::lock_guard<std::mutex> guard(s.lock);
    if ((got | (count == 3 ? out : 0)) & (POLLHUP | POLLNVAL | POLLERR)) MarkHungUp(s);
    ReadModemLines(s);
  }
}

}  // namespace

namespace {

// Appends n bytes to the line's queue, escaped on a telnet line. What the
// line has taken from its front is cut off only when the bytes would not
// fit behind it otherwise: a bulk line's queue buffer is kept several
// times what it may hold, so that a line that takes part of each write
// costs a move of the rest only now and then. (Any other line is refilled
// only once it has taken all.)
void Append(PosixSlot& s, const char* bytes, size_t n) {
  if (s.bulk && s.outgoing.capacity() < kQueueBuffer) s.outgoing.reserve(kQueueBuffer);
  if (s.outgoingAt > 0 && s.outgoing.size() + 2 * n > s.outgoing.capacity()) {
    s.outgoing.erase(0, s.outgoingAt);
    s.outgoingAt = 0;
  }
  if (s.telnet) {
    TelnetEscape(bytes, n, s.outgoing);
  } else {
    s.outgoing.append(bytes, n);
  }
}

}  // namespace

void Stage(PosixSlot& s, const char* bytes, size_t n) {
  if (s.outgoingAt > 0 && s.outgoingAt == s.outgoing.size()) DropStaged(s);
  Append(s, bytes, n);
  s.sentSinceLast += static_cast<int>(n);
}

void TakeRing(PosixSlot& s) {
  if (s.outgoingAt > 0 && s.outgoingAt == s.outgoing.size()) DropStaged(s);
  size_t room = s.bulk ? kStageLimit - std::min(kStageLimit, Staged(s)) : (Staged(s) == 0 ? kRingSize : 0);
  if (room == 0 || s.transmit.count == 0) return;
  const char* piece[2];
  int length[2];
  int pieces = RingFront(s.transmit, piece, length);
  int taken = 0;
  for (int i = 0; i < pieces && room > 0; ++i) {
    size_t n = std::min(room, static_cast<size_t>(length[i]));
    Append(s, piece[i], n);
    room -= n;
    taken += static_cast<int>(n);
  }
  RingDrop(s.transmit, taken);
  s.sentSinceLast += taken;
  s.sent.notify_all();
}

namespace {

// One write of the line's queue; what the line does not take stays.
void WriteStaged(PosixSlot& s) {
  ssize_t n = ::write(s.outFd, s.outgoing.data() + s.outgoingAt, Staged(s));
  if (n > 0) {
    s.outgoingAt += static_cast<size_t>(n);
    s.sent.notify_all();  // a drain waits for the line's queue too
  }
  s.deviceFull = n < 0 ? errno == EAGAIN : Staged(s) > 0;
  if (n < 0 && errno != EAGAIN && errno != EINTR) MarkHungUp(s);
  if (Staged(s) == 0) DropStaged(s);
}

}  // namespace

void SendStraight(PosixSlot& s, const char* bytes, size_t n) {
  s.sentSinceLast += static_cast<int>(n);
  if (s.outgoingAt > 0 && s.outgoingAt == s.outgoing.size()) DropStaged(s);
  if (s.telnet && std::memchr(bytes, 0xFF, n) != nullptr) {
    if (s.outgoingAt > 0) {
      s.outgoing.erase(0, s.outgoingAt);
      s.outgoingAt = 0;
    }
    TelnetEscape(bytes, n, s.outgoing);
    WriteStaged(s);
    return;
  }
  // One write of what the line's queue holds and then the text, from
  // where each is (even when the line was full last time: its reader may
  // have made room since).
  const size_t staged = Staged(s);
  iovec pieces[2] = {{s.outgoing.data() + s.outgoingAt, staged}, {const_cast<char*>(bytes), n}};
  const ssize_t w = staged == 0 ? ::write(s.outFd, bytes, n) : ::writev(s.outFd, pieces, 2);
  if (w < 0 && errno != EAGAIN && errno != EINTR) {
    MarkHungUp(s);
    return;
  }
  const size_t written = static_cast<size_t>(std::max<ssize_t>(w, 0));
  // What the line did not take waits in its queue for the service.
  if (written < staged) {
    s.outgoingAt += written;
    s.outgoing.append(bytes, n);
  } else {
    DropStaged(s);
    s.outgoing.append(bytes + (written - staged), n - (written - staged));
  }
  s.deviceFull = Staged(s) > 0;
}

void SendQueued(PosixSlot& s, bool now) {
  if (s.hungUp) return;
  TakeRing(s);
  if (Staged(s) == 0) return;
  if (!s.bulk || now || Staged(s) >= kLargeWrite) WriteStaged(s);
  // The ring may have more than the queue could take.
  if (!s.deviceFull && s.transmit.count > 0) TakeRing(s);
}

void DropStaged(PosixSlot& s) {
  s.straightLeft = false;
  s.outgoing.clear();
  s.outgoingAt = 0;
}

void StartService(PosixSlot& s) {
  s.stop = false;
  // The thread takes no signals: SIGHUP and SIGTERM are the door's thread's
  // to take, so that they wake it from poll().
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  s.service = std::thread(Serve, &s);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void StopService(PosixSlot& s) {
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.stop = true;
  }
  Kick(s);
  if (s.service.joinable()) s.service.join();
}

void Kick(const PosixSlot& s) { Signal(s.kickFd); }

void MarkHungUp(PosixSlot& s) {
  s.hungUp = true;
  RingClear(s.transmit);  // nothing can go out any more
  DropStaged(s);
  uint8_t lines = s.modemStatus;
  if (lines & kCarrier) s.modemStatus = static_cast<uint8_t>((lines & ~kCarrier) | kDeltaCarrier);
  SyncReady(s);
  s.sent.notify_all();
}

void SyncReady(PosixSlot& s) {
  bool wanted = s.receive.count > 0 || s.hungUp || HangUpSignalled();
  if (wanted && !s.readySet) Signal(s.readyFd);
  if (!wanted && s.readySet) Clear(s.readyFd);
  s.readySet = wanted;
}

}  // namespace kv
