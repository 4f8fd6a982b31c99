// The toolkit's side of the serial port: opening it after the drop file is
// read, taking keys from the caller, and handing output to the driver. In
// local mode (BaudRate 1) every routine does nothing. A caller the board
// handed over (STDIO, SOCKET= or DOOR32.SYS) is on the same kind of port,
// opened over those descriptors instead of a serial device; for a UTF-8
// caller the text is converted on the way out and the keys on the way in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// Opens ComPort at BaudRate (or the locked rate) with CTS flow control, or
// the line the board handed over (port 1 when the drop file names none);
// irqText and addrText are the "IRQ=" and "ADDR=&H" words of the command
// line. A failure is reported locally and ends the program.
void OpenPort(const std::string& irqText, const std::string& addrText);
// key = one byte from the caller when one waits; unchanged otherwise.
void RemoteKey(std::string& key);
// count = bytes waiting from the caller.
void RemoteWaiting(int& count);
// Queues text for the caller, waiting for room in the transmit ring (and
// giving the line up if the carrier goes while it waits).
void RemoteWrite(std::string_view text);
// While gathering is on (a display file being shown), RemoteWrite keeps
// the caller's bytes and hands them to the driver in pieces of 64 KB on a
// socket the board handed over, of 4 KB on standard input and output, and
// on a serial line of 4 KB at most an eighth of a second of its rate, in
// the order written; turning it off keeps what is gathered for the next
// RemoteWrite or RemoteFlush. Whatever waits for the caller's input asks
// for RemoteWaitHandle, which flushes first.
void GatherRemote(bool on);
// While gathering is on, room for at least n more bytes at the end of
// what is gathered, for a text to write its bytes for the caller straight
// into (nullptr when gathering is off or the line is given up: then
// RemoteWrite). Nothing else may write to the caller until RemoteGathered
// keeps the bytes written up to end, which hands the piece to the driver
// once it is full.
char* RemoteGatherRoom(size_t n);
void RemoteGathered(const char* end);
// Hands the gathered bytes to the driver now.
void RemoteFlush();
// How many pieces have gone to the caller's line so far (each may have
// waited for the line to take it).
size_t RemotePiecesSent();
// The handle to wait on for the caller's input, or -1; gathered bytes are
// sent first, so that the caller sees what he answers.
int RemoteWaitHandle();
// The rate code the driver takes for a connect rate.
int RateCode(long rate);

}  // namespace kv
