// Decoding the caller's key bytes.
#include "doorkit/caller_keys.h"

#include "doorkit/door_state.h"
#include "doorkit/utf8_caller.h"

namespace kv {

namespace {

constexpr char kEsc = 0x1B;
constexpr size_t kLongestSequence = 24;  // longer ones are broken off and dropped

bool Printable(unsigned char b) { return b >= 0x20 && b < 0x7F; }

// Feeds a byte to the Esc sequence held. True when the byte was taken by it
// (the sequence goes on, ends or is dropped with it); false when the byte
// is a key of its own.
bool TakenBySequence(unsigned char b, double now) {
  std::string& held = gDoor.CallerHeld;
  if (held.empty()) return false;
  const double waited = now - gDoor.CallerHeldSince;
  if (waited > kCallerSequenceSeconds) {  // the ESC was the Esc key, long ago
    held.clear();
    return false;
  }
  gDoor.CallerHeldSince = now;
  if (held.size() == 1) {
    if (b == '[' || b == 'O') {
      held.push_back(static_cast<char>(b));
      return true;
    }
    held.clear();
    return Printable(b) && waited <= kCallerAltSeconds;  // Alt with a key
  }
  if (held[1] == 'O') {  // ESC O and one more: F1-F4, the keypad
    held.clear();
    return Printable(b);
  }
  if (held == "\x1b[" && b == '[') {  // the Linux console's F1-F5: ESC [ [ A ... E
    held.push_back('[');
    return true;
  }
  if (held.size() == 3 && held[2] == '[') {
    held.clear();
    return Printable(b);
  }
  if (b >= 0x20 && b <= 0x3F) {  // parameters and intermediates of ESC [
    held.push_back(static_cast<char>(b));
    if (held.size() > kLongestSequence) held.clear();
    return true;
  }
  held.clear();
  return b >= 0x40 && b <= 0x7E;  // the final byte; a control breaks it off
}

}  // namespace

bool TakeCallerByte(char byte, double now, std::string& key) {
  const auto b = static_cast<unsigned char>(byte);
  if (TakenBySequence(b, now)) return false;
  const bool afterCr = gDoor.CallerAfterCr == 1;
  gDoor.CallerAfterCr = 0;
  if (byte == kEsc) {
    gDoor.CallerHeld.assign(1, kEsc);
    gDoor.CallerHeldSince = now;
    return false;
  }
  if (gDoor.Utf8Caller == 1) {
    if (b >= 0x80) return TakeUtf8Byte(gDoor.Utf8Pending, byte, key);
    gDoor.Utf8Pending.clear();  // a character broken off is dropped
  }
  switch (b) {
    case '\r':
      gDoor.CallerAfterCr = 1;
      key = "\r";
      return true;
    case '\n':
      if (afterCr) return false;
      key = "\r";
      return true;
    case 0:
      return false;
    case 0x7F:
      key = "\b";
      return true;
    default:
      key.assign(1, byte);
      return true;
  }
}

}  // namespace kv
