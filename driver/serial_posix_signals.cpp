// SIGHUP and SIGTERM while the driver is installed: the BBS saying that the
// caller is gone. The handler only notes the signal and wakes the service
// threads and the door (through each slot's event descriptors); the door
// then finds the carrier gone and ends through its carrier-loss steps, so
// the drop file is written and the port restored as on any hang-up.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include "driver/serial_posix_slot.h"

namespace kv {

namespace {

constexpr int kSignals[] = {SIGHUP, SIGTERM};
constexpr int kSignalCount = 2;

bool gInstalled = false;
struct sigaction gPrevious[kSignalCount];

void Wake(int fd) {
  uint64_t one = 1;
  if (fd >= 0) (void)!::write(fd, &one, sizeof one);
}

void OnHangUpSignal(int signo) {
  int savedErrno = errno;
  gHangUpSignalNumber.store(signo);
  for (int i = 0; i < kSlotCount; ++i) {
    if (PosixSlot* slot = SlotAt(i)) {
      Wake(slot->kickFd.load());
      Wake(slot->readyFd.load());
    }
  }
  errno = savedErrno;
}

}  // namespace

std::atomic<int> gHangUpSignalNumber{0};

void InstallHangUpSignals() {
  if (gInstalled) return;
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction action {};
    action.sa_handler = OnHangUpSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kSignals[i], &action, &gPrevious[i]);
  }
  gInstalled = true;
}

void RestoreHangUpSignals() {
  if (gInstalled) {
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  }
  gInstalled = false;
  gHangUpSignalNumber.store(0);
}

}  // namespace kv
