// The telnet layer of a caller on a socket: what the client sends is taken
// apart into the caller's keys and the client's telnet commands, which are
// dropped (option negotiation, subnegotiation, NOP and the like), and what
// the door sends has every 0xFF byte doubled, as telnet wants. The board
// that handed the door the socket has already negotiated the options, so
// the door answers none.
//
// Enter arrives as CR NUL or CR LF from most clients; both, and a bare CR,
// become one CR.
#pragma once

#include <cstddef>
#include <string>

namespace kv {

// Where the decoder stands between two pieces of input: a command split
// across two reads goes on in the next.
struct TelnetState {
  int phase = 0;
};

// Appends to keys the caller's bytes among the n bytes received.
void TelnetDecode(TelnetState& state, const char* bytes, size_t n, std::string& keys);
// Appends the n bytes to out with each 0xFF sent as 0xFF 0xFF.
void TelnetEscape(const char* bytes, size_t n, std::string& out);

}  // namespace kv
