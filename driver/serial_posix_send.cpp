// The driver's output operations over Linux serial devices, on the door's
// thread: queuing a text in the transmit ring, handing a large one
// straight to a line without a rate, and waiting for room, during which
// the door's thread writes to such a line itself.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "driver/serial.h"
#include "driver/serial_posix_slot.h"

namespace kv {

using Clock = std::chrono::steady_clock;

namespace {

// How long ComSend writes what the line has not taken yet. A line that
// takes longer is slow: the text is refused, and the door waits for room
// as for any full ring, painting the local screen meanwhile.
constexpr int kSendWaitMs = 20;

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
    ++s->handed;
    LeaveToService(*s, lock);
    return 0;
  }
  if (s->bulk && !s->hold && size <= kRingSize && s->transmit.count == 0 && Staged(*s) + size <= kStageLimit) {
    // The ring is empty and the line's queue has room: the text goes
    // there at once, where the ring would pass it on, one copy fewer.
    if (Staged(*s) == 0) s->firstQueued = Clock::now();
    Stage(*s, bytes, size);
  } else {
    if (!RingPutAll(s->transmit, bytes, n)) return -8;
    int before = s->transmit.count - n;
    if (before == 0 && Staged(*s) == 0) s->firstQueued = Clock::now();
  }
  ++s->handed;
  if (s->hold) return 0;
  // Half a ring is worth handing on here rather than waking the service
  // for it. What the device does not take, or what is less, the service
  // sends soon; it needs waking only when it is not already due to look.
  if ((s->transmit.count >= kFlushAt || (s->bulk && Staged(*s) >= kLargeWrite)) && !s->deviceFull) {
    SendQueued(*s, false);
  }
  LeaveToService(*s, lock);
  return 0;
}

}  // namespace

int ComWrite(int port, const std::string& text) { return Hand(port, text.data(), text.size(), false); }

int ComSend(int port, const char* bytes, size_t size) { return Hand(port, bytes, size, true); }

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

}  // namespace kv
