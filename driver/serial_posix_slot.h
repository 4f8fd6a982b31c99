// Inside the serial driver's back end over Linux serial devices: the two
// port slots and the pieces that share them. The driver's operations
// (serial_posix.cpp, output in serial_posix_send.cpp) run on the door's
// thread; each open port has a service thread of its own
// (serial_posix_service.cpp) that moves bytes between the device and the
// rings, the way an interrupt handler would. Everything in a slot that both
// threads touch is guarded by the slot's lock, but for a few counts and
// flags kept as atomics for the questions the door asks once a line.
//
// Carrier: a device with modem lines whose carrier detect was up when the
// port was opened reports carrier from that line. A device without modem
// lines (a pseudo-terminal), or a cable that never raised carrier detect,
// has carrier until the far side hangs up (read gives 0 or EIO, poll gives
// POLLHUP) or the BBS sends SIGHUP or SIGTERM.
//
// A port may also run over descriptors the door inherited instead of a
// device it opened (ComOpenStream): the caller on standard input and
// output, or a socket. Such a port has no modem lines; the service reads
// fd and writes outFd, and on a telnet socket takes the telnet layer off
// the bytes both ways.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "driver/serial.h"
#include "driver/serial_ring.h"
#include "driver/telnet_filter.h"

namespace kv {

// Bits of the modem-status byte, in the layout the driver reports.
constexpr uint8_t kDeltaCts = 0x01, kDeltaDsr = 0x02, kRingEnded = 0x04, kDeltaCarrier = 0x08;
constexpr uint8_t kCts = 0x10, kDsr = 0x20, kRing = 0x40, kCarrier = 0x80;

struct PosixSlot {
  int port = 0;  // the port bound to this slot; 0 while free

  std::mutex lock;
  // Notified whenever bytes leave the transmit ring or the line's queue,
  // or the line hangs up.
  std::condition_variable sent;
  ByteRing receive;
  ByteRing transmit;
  // The receive ring's count, changed with it under the lock and read
  // without it by ComInCount, which the door asks once a display line.
  std::atomic<int> received{0};
  // Changed under the lock; read without it to find an open port's slot.
  std::atomic<bool> open{false};
  bool hold = false;
  bool ctsFlow = false;
  bool hungUp = false;
  bool stop = false;  // the service thread is to end
  // Changed under the lock only; read without it by ComModemStatus, which
  // the door asks before every piece of text it sends.
  std::atomic<uint8_t> modemStatus{0};
  int sentSinceLast = 0;
  int ringOverruns = 0;     // bytes dropped because the receive ring was full
  LineErrors countsAtOpen;  // the device's own error totals at ComOpen
  std::chrono::steady_clock::time_point firstQueued;  // oldest unsent byte's arrival
  bool readySet = false;  // readyFd is signalled
  bool armed = false;     // the service will look at the transmit ring without a kick
  bool kicked = false;    // woken and not yet looked: another kick adds nothing
  bool deviceFull = false;  // the device took no more; the service waits until it can
  // The door's thread waits in ComWaitRoom for the line to take more and
  // writes to it itself; the service leaves the output alone meanwhile.
  bool doorSends = false;
  // Texts taken for the line, counted round; the count the service saw
  // when it last planned its wait, and how many waits in a row it has
  // left a full line to the door's thread.
  unsigned handed = 0;
  unsigned handedSeen = 0;
  int leftToDoor = 0;

  // Set by ComOpen, read by the service thread; not changed while it runs.
  std::atomic<int> fd{-1};
  bool modemLines = false;    // the device answers for its modem lines
  bool carrierWired = false;  // carrier detect was up at open
  termios saved{};
  int savedLines = 0;
  std::thread service;

  // Over inherited descriptors (ComOpenStream): outFd is where output goes
  // (fd itself for a device or socket). Their file-status flags and, for a
  // terminal, its settings as found are put back by ComClose; the
  // descriptors stay open, since the board owns them.
  bool stream = false;
  bool telnet = false;
  std::atomic<int> outFd{-1};
  int savedInFlags = 0, savedOutFlags = 0;
  bool inTerminal = false, outTerminal = false;
  bool tcpLine = false;  // outFd is a TCP socket; its TCP_NODELAY as found:
  int savedNoDelay = 0;
  termios savedOut{};
  TelnetState telnetIn;

  // Output taken from the transmit ring that the line has not taken yet
  // (from outgoingAt on), escaped on a telnet line: the device's own
  // queue, as a UART's FIFO would be. A line that moves bytes as fast as
  // it is given them (bulk) gathers up to kStageLimit here, so that a
  // display leaves in writes of kLargeWrite or more; any other line is
  // refilled only once it has taken all, so a line that takes nothing
  // holds up the ring as a slow modem would.
  bool bulk = false;
  // The queue holds the rest of a text ComSend wrote straight: the next
  // such text writes it first, and the service leaves it alone for the
  // gathering time.
  bool straightLeft = false;
  std::string outgoing;
  size_t outgoingAt = 0;

  // Event descriptors, made when the slot is bound: kickFd wakes the
  // service thread, readyFd is the door's wait handle.
  std::atomic<int> kickFd{-1};
  std::atomic<int> readyFd{-1};
};

// Bytes waiting in a transmit ring from which they are handed on at once.
constexpr int kFlushAt = kRingSize / 2;
// A bulk line is written once this much is gathered (or the gathering
// time is up), and gathers no more than kStageLimit beyond the ring.
constexpr size_t kLargeWrite = 16384;
constexpr size_t kStageLimit = 32768;

// Bytes taken from the transmit ring that the line has not taken yet.
inline size_t Staged(const PosixSlot& slot) { return slot.outgoing.size() - slot.outgoingAt; }

// The slot of an open port, binding the port the first time; null with
// the status (-1 bad port, -7 not open, -26 both slots taken) otherwise.
PosixSlot* OpenSlot(int port, int& status);
// Notes a hang-up signal that has arrived since the service last looked.
// Caller holds the lock.
void CatchUp(PosixSlot& slot);
// One of the two slots; null before a port was first bound.
PosixSlot* SlotAt(int index);
constexpr int kSlotCount = 2;

// True for the rate codes the driver accepts.
bool RateCodeKnown(int rateCode);
// Sets a rate that has no termios constant (2000, 14400) on the device;
// false when the device refuses it.
bool SetExactRate(int fd, int rate);
// The device of a port: KELVANE_COM<n>, else /dev/ttyS<n-1>.
std::string PortDevice(int port);
// Opens and sets up the device for the slot (settings and lines as found
// are kept in the slot); 0 or a driver status.
int OpenDevice(PosixSlot& slot, const std::string& device, int rateCode, int parity,
               int stopBits, int dataBits);
// Puts the device's settings and DTR/RTS back as found and closes it (a
// port over inherited descriptors: RestoreStream).
void RestoreDevice(PosixSlot& slot);
// Sets up inherited descriptors for the slot: both made non-blocking, a
// terminal among them raw; 0, or -9 when inFd or outFd is not open.
int OpenStream(PosixSlot& slot, int inFd, int outFd, bool telnet);
// Puts the inherited descriptors' flags and settings back as found,
// leaving them open.
void RestoreStream(PosixSlot& slot);
// Reads the modem lines into the slot's status byte, with the changes since
// the read before. Caller holds the lock.
void ReadModemLines(PosixSlot& slot);
// The device's line errors since ComOpen (none for a device that keeps no
// count).
LineErrors DeviceLineErrors(const PosixSlot& slot);
// Switches the device's hardware CTS flow control on or off.
void SetDeviceCtsFlow(const PosixSlot& slot, bool on);
// Bytes the device itself still holds for sending.
int DeviceOutputQueued(const PosixSlot& slot);

// Moves the transmit ring into the line's queue (escaping it on a telnet
// line), as far as the queue may grow, and makes room in the ring. Caller
// holds the lock.
void TakeRing(PosixSlot& slot);
// Appends n bytes to the line's queue (escaping them on a telnet line), as
// TakeRing moves them there from the ring, and counts them sent. Caller
// holds the lock.
void Stage(PosixSlot& slot, const char* bytes, size_t n);
// Hands n bytes straight to a bulk line with an empty transmit ring: one
// write of what the line's queue holds and then the bytes (on a telnet
// line, bytes holding 0xFF are escaped into the queue first); what the
// line does not take stays in the queue. Caller holds the lock.
void SendStraight(PosixSlot& slot, const char* bytes, size_t n);
// Takes the transmit ring into the line's queue and writes the queue
// when it is due: on a line that is not bulk at once; on a bulk one when
// kLargeWrite is gathered or now is true (the gathering time is up, or the
// line has room again). One write call. Caller holds the lock.
void SendQueued(PosixSlot& slot, bool now);
// Forgets what the line's queue holds.
void DropStaged(PosixSlot& slot);
// Starts and stops the service thread of an open slot.
void StartService(PosixSlot& slot);
void StopService(PosixSlot& slot);
// Wakes the service thread.
void Kick(const PosixSlot& slot);
// Marks the line hung up and wakes whoever waits on it. Caller holds the
// lock.
void MarkHungUp(PosixSlot& slot);
// Brings readyFd in line with the rings: signalled while received bytes
// wait or the line has hung up. Caller holds the lock.
void SyncReady(PosixSlot& slot);

// SIGHUP and SIGTERM while a port is open: the first one hangs up every
// line (the door then ends through its carrier-loss steps); a second one
// restores the devices and ends the program as the signal would.
void InstallHangUpSignals();
void RestoreHangUpSignals();
// The signal that arrived (0 for none yet), as the handler noted it.
extern std::atomic<int> gHangUpSignalNumber;
// True once such a signal has arrived. Asked for every display line, so
// read here without a call.
inline bool HangUpSignalled() { return gHangUpSignalNumber.load() != 0; }

}  // namespace kv
