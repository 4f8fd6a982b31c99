// The PC's two simulated 8259 interrupt controllers, as the BIOS leaves
// them: edge-triggered, fully nested, the first at ports 20h/21h serving
// lines 0..7 on vectors 08h..0Fh, the second at A0h/A1h serving lines 8..15
// on vectors 70h..77h through line 2 of the first (the cascade). Each keeps
// its request, in-service and mask registers; a rising edge on a line sets
// its request bit whether or not the line is masked. Commands understood:
// non-specific end of interrupt (20h) and specific end of interrupt
// (60h + line); reading the command port gives the request register.
// No lock of its own: the machine that owns it (sim_pc) guards it.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

struct SimPic {
  uint8_t request = 0, inService = 0, mask = 0xFF;
};

struct SimPics {
  SimPic first, second;
  std::array<bool, 16> level{};     // each line's input as last seen
  std::array<bool, 16> loseNext{};  // the next rising edge on the line is lost
};

// Drives a line's input; a rising edge latches a request.
void PicSetLevel(SimPics& pics, int line, bool high);
// The vector the controllers would hand the processor now, or -1.
int PicPending(const SimPics& pics);
// Hands that vector over: the line goes in service and its request is
// cleared. -1 when nothing is pending.
int PicAcknowledge(SimPics& pics);
// True for the four ports the controllers answer at.
bool PicPort(uint16_t port);
uint8_t PicRead(const SimPics& pics, uint16_t port);
void PicWrite(SimPics& pics, uint16_t port, uint8_t value);

}  // namespace kv
