// The simulated interrupt controllers' priorities and registers.
#include "tests/simpc/sim_pic.h"

namespace kv {

namespace {

// Latches interrupt requests from line levels and picks the one the processor gets next.
// PicSetLevel records edges; PicPending and PicAcknowledge both ask Winner, so they agree on the
// choice, but only PicAcknowledge changes state. An acknowledged line stays in service, holding
// back itself and lower priorities, until an end of interrupt written through PicWrite clears it.
constexpr int kCascade = 2;

bool Bit(uint8_t value, int n) { return ((value >> n) & 1) != 0; }
uint8_t Mask(int n) { return static_cast<uint8_t>(1u << n); }

// The second controller's highest request that no line of its own in
// service blocks, or -1.
int SecondRequest(const SimPic& pic) {
  for (int n = 0; n < 8; ++n) {
    if (Bit(pic.inService, n)) return -1;
    if (Bit(pic.request, n) && !Bit(pic.mask, n)) return n;
  }
  return -1;
}

// Walks the first controller's lines in priority order: the line to hand
// over (8..15 for the second controller's), or -1.
int Winner(const SimPics& pics) {
  for (int n = 0; n < 8; ++n) {
    if (Bit(pics.first.inService, n)) return -1;  // blocks this line and all below it
    if (Bit(pics.first.mask, n)) continue;
    if (n == kCascade) {
      int second = SecondRequest(pics.second);
      if (second >= 0) return 8 + second;
    } else if (Bit(pics.first.request, n)) {
      return n;
    }
  }
  return -1;
}

int VectorOf(int line) { return line < 8 ? 0x08 + line : 0x70 + line - 8; }

void EndOfInterrupt(SimPic& pic, uint8_t command) {
  if (command == 0x20) {
    for (int n = 0; n < 8; ++n) {
      if (Bit(pic.inService, n)) {
        pic.inService = static_cast<uint8_t>(pic.inService & ~Mask(n));
        return;
      }
    }
  } else if ((command & 0xF8) == 0x60) {
    pic.inService = static_cast<uint8_t>(pic.inService & ~Mask(command & 7));
  }
}

}  // namespace

void PicSetLevel(SimPics& pics, int line, bool high) {
  bool rising = high && !pics.level[line];
  pics.level[line] = high;
  if (!rising) return;
  // The level is already recorded as high, so the line must fall and rise again before it can
  // request.
  if (pics.loseNext[line]) {
    pics.loseNext[line] = false;
    return;
  }
  SimPic& pic = line < 8 ? pics.first : pics.second;
  pic.request = static_cast<uint8_t>(pic.request | Mask(line & 7));
}

int PicPending(const SimPics& pics) {
  int line = Winner(pics);
  return line < 0 ? -1 : VectorOf(line);
}

int PicAcknowledge(SimPics& pics) {
  int line = Winner(pics);
  if (line < 0) return -1;
  if (line >= 8) {
    pics.second.request = static_cast<uint8_t>(pics.second.request & ~Mask(line - 8));
    pics.second.inService = static_cast<uint8_t>(pics.second.inService | Mask(line - 8));
    // Both controllers now hold a line in service, so the handler must end the interrupt at both.
    pics.first.inService = static_cast<uint8_t>(pics.first.inService | Mask(kCascade));
  } else {
    pics.first.request = static_cast<uint8_t>(pics.first.request & ~Mask(line));
    pics.first.inService = static_cast<uint8_t>(pics.first.inService | Mask(line));
  }
  return VectorOf(line);
}

bool PicPort(uint16_t port) { return port == 0x20 || port == 0x21 || port == 0xA0 || port == 0xA1; }

uint8_t PicRead(const SimPics& pics, uint16_t port) {
  const SimPic& pic = port < 0xA0 ? pics.first : pics.second;
  return (port & 1) ? pic.mask : pic.request;
}

void PicWrite(SimPics& pics, uint16_t port, uint8_t value) {
  SimPic& pic = port < 0xA0 ? pics.first : pics.second;
  if (port & 1) {
    pic.mask = value;
  } else {
    EndOfInterrupt(pic, value);
  }
}

}  // namespace kv
