// The telnet layer of a caller on a socket, as a state machine over one
// byte at a time.
#include "driver/telnet_filter.h"

#include <cstring>

namespace kv {

namespace {

constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;

enum Phase { kData, kCommand, kOption, kSub, kSubCommand, kAfterCr };

// The byte that follows IAC (outside a subnegotiation).
Phase Command(unsigned char c, std::string& keys) {
  if (c == kIac) {
    keys.push_back(static_cast<char>(kIac));  // IAC IAC: a data byte 255
    return kData;
  }
  if (c == kSb) return kSub;
  if (c >= kWill && c <= kDont) return kOption;
  return kData;  // NOP, GA, AYT and the other two-byte commands
}

Phase Data(unsigned char c, std::string& keys) {
  if (c == kIac) return kCommand;
  keys.push_back(static_cast<char>(c));
  return c == '\r' ? kAfterCr : kData;
}

}  // namespace

void TelnetDecode(TelnetState& state, const char* bytes, size_t n, std::string& keys) {
  auto phase = static_cast<Phase>(state.phase);
  for (size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    switch (phase) {
      case kData:
        phase = Data(c, keys);
        break;
      case kAfterCr:
        phase = c == '\0' || c == '\n' ? kData : Data(c, keys);
        break;
      case kCommand:
        phase = Command(c, keys);
        break;
      case kOption:  // the option of WILL, WONT, DO or DONT
        phase = kData;
        break;
      case kSub:
        if (c == kIac) phase = kSubCommand;
        break;
      case kSubCommand:
        // IAC SE ends it, IAC IAC is a data byte inside it; anything else
        // is a client that forgot the SE: the subnegotiation ends there.
        if (c == kSe) {
          phase = kData;
        } else if (c == kIac) {
          phase = kSub;
        } else {
          phase = Command(c, keys);
        }
        break;
    }
  }
  state.phase = phase;
}

void TelnetEscape(const char* bytes, size_t n, std::string& out) {
  // Runs without an IAC are copied whole; each IAC is sent twice.
  const char* end = bytes + n;
  while (bytes < end) {
    const void* found = std::memchr(bytes, static_cast<char>(kIac), static_cast<size_t>(end - bytes));
    const char* stop = found != nullptr ? static_cast<const char*>(found) + 1 : end;
    out.append(bytes, static_cast<size_t>(stop - bytes));
    if (found != nullptr) out.push_back(static_cast<char>(kIac));
    bytes = stop;
  }
}

}  // namespace kv
