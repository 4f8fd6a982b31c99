// The port slots' byte rings.
#include "driver/serial_ring.h"

#include <algorithm>
#include <cstring>

namespace kv {

namespace {

// Moves bytes in and out of a ring whose count is kept beside the two positions, since equal
// positions can mean empty or full. Appending advances writePos and raises count; taking looks
// through RingFront, then releases through RingDrop. No step exceeds kRingSize, so one subtraction
// brings a position back in range.
int Wrap(int position) { return position >= kRingSize ? position - kRingSize : position; }

}  // namespace

void RingClear(ByteRing& ring) {
  ring.readPos = 0;
  ring.writePos = 0;
  ring.count = 0;
}

int RingRoom(const ByteRing& ring) { return kRingSize - ring.count; }

bool RingPutAll(ByteRing& ring, const char* data, int n) {
  if (n > RingRoom(ring)) return false;
  RingPutSome(ring, data, n);
  return true;
}

int RingPutSome(ByteRing& ring, const char* data, int n) {
  int taken = std::min(n, RingRoom(ring));
  // With writePos 8190 and 5 bytes taken, 2 fill the end, 3 go to the start and writePos becomes
  // 3.
  int first = std::min(taken, kRingSize - ring.writePos);
  std::memcpy(ring.bytes.data() + ring.writePos, data, static_cast<size_t>(first));
  std::memcpy(ring.bytes.data(), data + first, static_cast<size_t>(taken - first));
  ring.writePos = Wrap(ring.writePos + taken);
  ring.count += taken;
  return n - taken;
}

void RingTake(ByteRing& ring, int maximum, std::string& out) {
  const char* piece[2];
  int length[2];
  int pieces = RingFront(ring, piece, length);
  // A negative maximum takes nothing.
  int left = std::min(std::max(maximum, 0), ring.count);
  int taken = 0;
  for (int i = 0; i < pieces && left > 0; ++i) {
    int n = std::min(left, length[i]);
    out.append(piece[i], static_cast<size_t>(n));
    left -= n;
    taken += n;
  }
  // Dropped only after copying, because the pieces point into the ring itself.
  RingDrop(ring, taken);
}

int RingFront(const ByteRing& ring, const char* piece[2], int length[2]) {
  int first = std::min(ring.count, kRingSize - ring.readPos);
  piece[0] = ring.bytes.data() + ring.readPos;
  length[0] = first;
  piece[1] = ring.bytes.data();
  length[1] = ring.count - first;
  return length[1] > 0 ? 2 : (first > 0 ? 1 : 0);
}

void RingDrop(ByteRing& ring, int n) {
  // Keeps readPos from passing the waiting bytes.
  n = std::clamp(n, 0, ring.count);
  ring.readPos = Wrap(ring.readPos + n);
  ring.count -= n;
}

}  // namespace kv
