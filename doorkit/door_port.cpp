// The toolkit's port routines over the serial driver.
#include "doorkit/door_port.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "doorkit/call_watch.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"
#include "doorkit/caller_keys.h"
#include "doorkit/utf8_caller.h"
#include "driver/serial.h"
#include "platform/platform.h"

namespace kv {

namespace {

bool RemoteMode() { return gDoor.BaudRate != 1; }

// A number written in decimal, or in hexadecimal after "&H"; 0 for none.
long PieceNumber(const std::string& text) {
  if (text.size() >= 2 && (text[0] == '&') && (text[1] == 'H' || text[1] == 'h')) {
    return std::strtol(text.c_str() + 2, nullptr, 16);
  }
  return static_cast<long>(TextValue(text));
}

constexpr int kRoomWaitMs = 100;
// A wait for room this long means a slow line: the local screen is painted
// meanwhile, so the sysop sees the call go on.
constexpr auto kSlowWait = std::chrono::milliseconds(20);

// Waits until the transmit ring has room for n more bytes, without using
// the processor. A lost carrier, the end of the time left and a caller who
// reads nothing for the keyboard time-out give the line up (call_watch.h).
void WaitForRoom(int n) {
  const double began = MonotonicSeconds();
  for (;;) {
    int sent = 0, waiting = 0;
    ComOutStatus(gDoor.ComPort, sent, waiting);
    if (n + waiting <= kRingSize) return;
    WatchLineWhileWaiting(MonotonicSeconds() - began);
    auto start = std::chrono::steady_clock::now();
    ComWaitRoom(gDoor.ComPort, n, kRoomWaitMs);
    if (std::chrono::steady_clock::now() - start >= kSlowWait) ConsolePaint();
  }
}

// Queues n bytes, at most a ring, for the caller: at once when the ring
// has room for all of them (the common case, which asks the driver nothing
// more), else once WaitForRoom has made room. A full ring is let drain to
// half before the door goes on, so that a long display wakes the door
// once for every half ring the line takes, not once for every line.
void Queue(const char* bytes, size_t n) {
  while (ComSend(gDoor.ComPort, bytes, n) == -8) {
    WaitForRoom(std::max(static_cast<int>(n), kRingSize / 2));
  }
}

// What RemoteWrite has kept while gathering. A display file's lines are
// many short texts: one piece of this size costs the driver one hand-over
// instead of two for every line.
struct Gathered {
  bool on = false;
  std::unique_ptr<char[]> bytes;  // size bytes kept, room for capacity
  size_t size = 0;
  size_t capacity = 0;

  // Room for n more bytes (see below).
  char* Room(size_t n);
};
Gathered gGathered;
constexpr size_t kGatherBytes = 4096;
constexpr size_t kSocketGatherBytes = 65536;

// What is kept before it goes to the driver. On a serial line, at most an
// eighth of a second of its rate (ten bits a byte), so that on a slow line
// a caller who stops a display gets little more than what the ring already
// held. A line the board handed over (a pty, a socket) has no rate of its
// own and the system's buffers beyond it hold far more. A socket takes
// 64 KB in one write and sends it in far fewer segments: the driver hands
// such a piece to it from here. A pty takes a few KB at a time, as fast as
// its reader reads: its pieces go through the ring, which the line drains
// while the door goes on.
size_t GatherLimit() {
  if (gDoor.LineHandle != -1) return kSocketGatherBytes;
  if (gDoor.StdioLine == 1) return kGatherBytes;
  return std::min<size_t>(kGatherBytes, static_cast<size_t>(std::max(0, gDoor.BaudRate / 80)));
}

// The buffer is made large enough at once for a piece and a text after it
// (growing it as a display goes, each new part of it a fresh page the
// system must find and clear), and grows to twice its size or more for a
// text larger than that.
char* Gathered::Room(size_t n) {
  if (capacity - size < n) {
    constexpr size_t kTextRoom = 4096;
    const size_t more = std::max({2 * capacity, size + n, GatherLimit() + kTextRoom});
    auto larger = std::make_unique_for_overwrite<char[]>(more);
    if (size > 0) std::memcpy(larger.get(), bytes.get(), size);
    bytes = std::move(larger);
    capacity = more;
  }
  return bytes.get() + size;
}

size_t gPiecesSent = 0;

// Converts for a UTF-8 caller and queues, a ring at a time, from where
// the bytes are.
void Send(std::string_view cp437) {
  if (!RemoteMode() || cp437.empty()) return;
  ++gPiecesSent;
  std::string converted;
  if (gDoor.Utf8Caller == 1) converted = Utf8FromCp437(cp437);
  const std::string_view text = gDoor.Utf8Caller == 1 ? std::string_view(converted) : cp437;
  // A large piece goes straight to a line that takes it so; what the line
  // refuses, through the ring, in pieces of at most a ring.
  for (size_t at = 0; at < text.size(); at += kSendMost) {
    const size_t n = std::min(kSendMost, text.size() - at);
    if (ComSend(gDoor.ComPort, text.data() + at, n) != -8) continue;
    for (size_t part = at; part < at + n; part += kRingSize) {
      Queue(text.data() + part, std::min<size_t>(kRingSize, at + n - part));
    }
  }
}

// Ends a start whose line could not be opened.
void PortFailure(int status) {
  SetLocalColour(12, 0);
  LocalWrite("Error " + std::to_string(status) + " opening comm port", 1);
  EndProgram(1);
}

// The caller the board handed over: on standard input and output, or on a
// descriptor. No serial port is opened.
void OpenHandedOverLine() {
  if (gDoor.ComPort < 1 || gDoor.ComPort > 16) gDoor.ComPort = 1;
  int status = gDoor.StdioLine == 1
                   ? ComOpenStream(gDoor.ComPort, 0, 1, 0)
                   : ComOpenStream(gDoor.ComPort, gDoor.LineHandle, gDoor.LineHandle, gDoor.LineTelnet);
  if (status != 0) PortFailure(status);
}

}  // namespace

int RateCode(long rate) {
  switch (rate) {
    case 38400:
      return -384;
    case 57600:
      return -576;
    case 76800:
      return -768;
    case 115200:
      return -1152;
    default:
      return static_cast<int16_t>(rate & 0xFFFF);
  }
}

void OpenPort(const std::string& irqText, const std::string& addrText) {
  gGathered = {};
  if (gDoor.StdioLine == 1 || gDoor.LineHandle != -1) {
    OpenHandedOverLine();
    return;
  }
  long line = irqText.size() > 4 ? PieceNumber(irqText.substr(4)) : 0;
  long address = addrText.size() > 5 ? PieceNumber(addrText.substr(5)) : 0;
  if (line != 0 && address != 0) {
    if (ComSetIrqAddr(gDoor.ComPort, static_cast<int>(address), static_cast<int>(line)) != 0) {
      LocalWrite("Not able to set new IRQ and Address", 1);
      EndProgram(1);
    }
  }
  if (gDoor.LockedBaud != 0) gDoor.BaudRate = gDoor.LockedBaud;
  int code = RateCode(gDoor.BaudRate);
  int status = gDoor.DataBits == 7 ? ComOpen(gDoor.ComPort, code, 2, 1, 7)
                                   : ComOpen(gDoor.ComPort, code, 0, 1, 8);
  if (status == 0) ComCtsFlowOn(gDoor.ComPort);
  if (status != 0) PortFailure(status);
}

void RemoteKey(std::string& key) {
  if (!RemoteMode()) return;
  int waiting = 0;
  ComInCount(gDoor.ComPort, waiting);
  // A key may take several bytes (a UTF-8 character, an Esc sequence, CR
  // LF); what has not all come yet waits in the door state for the next call.
  for (; waiting > 0; --waiting) {
    std::string got;
    ComRead(gDoor.ComPort, 1, got);
    if (got.empty()) return;
    if (TakeCallerByte(got[0], MonotonicSeconds(), key)) return;
  }
}

void RemoteWaiting(int& count) {
  if (!RemoteMode()) {
    count = 0;
    return;
  }
  ComInCount(gDoor.ComPort, count);
}

void RemoteWrite(std::string_view cp437) {
  if (!RemoteMode()) gGathered.size = 0;  // a line given up takes nothing more
  if (!RemoteMode() || cp437.empty()) return;
  if (gGathered.on) {
    char* room = gGathered.Room(cp437.size());
    std::memcpy(room, cp437.data(), cp437.size());
    RemoteGathered(room + cp437.size());
    return;
  }
  RemoteFlush();
  Send(cp437);
}

void GatherRemote(bool on) { gGathered.on = on; }

char* RemoteGatherRoom(size_t n) {
  if (!gGathered.on || !RemoteMode()) return nullptr;
  return gGathered.Room(n);
}

void RemoteGathered(const char* end) {
  const char* begin = gGathered.bytes.get();
  if (end < begin + gGathered.size || end > begin + gGathered.capacity) return;  // not room it gave
  gGathered.size = static_cast<size_t>(end - begin);
  if (gGathered.size >= GatherLimit()) RemoteFlush();
}

void RemoteFlush() {
  if (gGathered.size == 0) return;
  // Taken out first: a wait for room may end the call, whose goodbye comes
  // through here again.
  std::unique_ptr<char[]> bytes = std::move(gGathered.bytes);
  const size_t size = gGathered.size, capacity = gGathered.capacity;
  gGathered.size = gGathered.capacity = 0;
  Send(std::string_view(bytes.get(), size));
  if (gGathered.capacity == 0) {
    gGathered.bytes = std::move(bytes);  // the buffer is kept for the next piece
    gGathered.capacity = capacity;
  }
}

size_t RemotePiecesSent() { return gPiecesSent; }

int RemoteWaitHandle() {
  RemoteFlush();
  return RemoteMode() ? ComWaitHandle(gDoor.ComPort) : -1;
}

}  // namespace kv
