// The caller's end of the line for tests: a pseudo-terminal whose slave
// side the door opens as COM1, and whose master side reads what the caller
// receives (and types what the caller sends).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "doorkit/door_state.h"
#include "driver/serial.h"

namespace kv {

class RemoteLine {
 public:
  // A caller on COM1 at 19200; with open false the door has yet to open
  // the port.
  explicit RemoteLine(bool open = true) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master_);
    ::unlockpt(master_);
    slave_ = ::ptsname(master_);
    ::setenv("KELVANE_COM1", slave_.c_str(), 1);
    if (open) status_ = ComOpen(1, 19200, 0, 1, 8);
    gDoor.BaudRate = 19200;
    gDoor.ComPort = 1;
    gDoor.ComName = "COM1:";
  }
  ~RemoteLine() {
    ComRemoveDriver();
    ::close(master_);
  }
  RemoteLine(const RemoteLine&) = delete;
  RemoteLine& operator=(const RemoteLine&) = delete;

  int status() const { return status_; }
  // The door's end of the line.
  const std::string& device() const { return slave_; }

  // Everything the caller has received so far: once the driver's output
  // queue has drained (at most a second), whatever the line holds.
  std::string Received() {
    int sent = 0, waiting = 0;
    for (int i = 0; i < 1000 && ComOutStatus(1, sent, waiting) == 0 && waiting > 0; ++i) ::usleep(1000);
    std::string out;
    char buf[4096];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) break;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

  // The caller types bytes; returns once the driver's service has taken
  // them in (at most a second), as keys typed ahead of a prompt would be.
  void Type(const std::string& bytes) {
    int before = 0, now = 0;
    ComInCount(1, before);
    (void)!::write(master_, bytes.data(), bytes.size());
    for (int i = 0; i < 1000 && ComInCount(1, now) == 0 && now < before + static_cast<int>(bytes.size()); ++i) {
      ::usleep(1000);
    }
  }

  // The caller hangs up: the master side goes away. Returns once the
  // driver's service has seen it (at most a second).
  void HangUp() {
    ::close(master_);
    master_ = ::open("/dev/null", O_RDONLY);
    ModemStatus status;
    for (int i = 0; i < 1000 && ComModemStatus(1, status) == 0 && status.carrierDetect == 1; ++i) {
      ::usleep(1000);
    }
  }

 private:
  int master_ = -1;
  int status_ = 0;
  std::string slave_;
};

}  // namespace kv
