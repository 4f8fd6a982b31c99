// The byte ring of a port slot: 8192 bytes that one side appends to and the
// other takes from, oldest first, wrapping at the end. The receive ring and
// the transmit ring of every back end are rings of this kind. A ring does no
// locking of its own: the slot that owns it guards it.
#pragma once

#include <array>
#include <string>

#include "driver/serial.h"

namespace kv {

struct ByteRing {
  // Not cleared when made: only the waiting bytes are ever read.
  std::array<char, kRingSize> bytes;
  int readPos = 0;   // next byte to take
  int writePos = 0;  // where the next byte goes
  int count = 0;     // bytes waiting
};

// Forgets every waiting byte.
void RingClear(ByteRing& ring);
// Bytes that still fit.
int RingRoom(const ByteRing& ring);
// Appends all n bytes, or none of them when they do not all fit (false).
bool RingPutAll(ByteRing& ring, const char* data, int n);
// Appends as many of the n bytes as fit; returns how many were dropped.
int RingPutSome(ByteRing& ring, const char* data, int n);
// Moves up to maximum of the oldest bytes onto the end of out.
void RingTake(ByteRing& ring, int maximum, std::string& out);
// The oldest waiting bytes in at most two pieces, in order (the second is
// empty unless the waiting bytes wrap round the end). Returns the number
// of pieces.
int RingFront(const ByteRing& ring, const char* piece[2], int length[2]);
// Forgets the n oldest bytes (n no more than count).
void RingDrop(ByteRing& ring, int n);

}  // namespace kv
