// The serial back end over Linux devices, on pseudo-terminals: the
// contract cases, then what only this back end has: device names, a device
// that refuses a format, the settings put back on every way out, SIGHUP and
// SIGTERM, and the wait handle.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "driver/serial.h"
#include "tests/driver/serial_contract.h"

namespace kv {
namespace {

// Port n's line: a pseudo-terminal whose slave is the door's device
// (KELVANE_COM<n>) and whose master is the far end.
struct Pty {
  int master = -1;
  std::string slave;
};

constexpr int kPtyPorts = 3;
Pty gPty[kPtyPorts + 1];

std::string ComVariable(int port) { return "KELVANE_COM" + std::to_string(port); }

void PtySetUp() {
  for (int port = 1; port <= kPtyPorts; ++port) {
    Pty& p = gPty[port];
    p.master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(p.master, 0);
    ASSERT_EQ(::grantpt(p.master), 0);
    ASSERT_EQ(::unlockpt(p.master), 0);
    p.slave = ::ptsname(p.master);
    ::setenv(ComVariable(port).c_str(), p.slave.c_str(), 1);
  }
}

void PtyTearDown() {
  ComRemoveDriver();
  for (int port = 1; port <= kPtyPorts; ++port) {
    if (gPty[port].master >= 0) ::close(gPty[port].master);
    gPty[port] = Pty{};
    ::unsetenv(ComVariable(port).c_str());
  }
}

void PtySend(int port, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(gPty[port].master, bytes.data() + done, bytes.size() - done);
    ASSERT_GT(n, 0);
    done += static_cast<size_t>(n);
  }
}

std::string PtyReceived(int port, size_t atLeast) {
  std::string out;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    // Once enough has come, a short look for anything more.
    int wait = out.size() >= atLeast ? 20 : 50;
    pollfd p{gPty[port].master, POLLIN, 0};
    if (::poll(&p, 1, wait) > 0 && (p.revents & POLLIN)) {
      char buffer[4096];
      ssize_t n = ::read(gPty[port].master, buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<size_t>(n));
        continue;
      }
    }
    if (out.size() >= atLeast || std::chrono::steady_clock::now() >= end) return out;
  }
}

void PtyHangUp(int port) {
  ::close(gPty[port].master);
  gPty[port].master = -1;
}

const SerialDriver kPosixDriver = {
    ComSetIrqAddr, ComOpen,         ComClose,       ComWrite,     ComRead,
    ComInCount,    ComOutStatus,    ComModemStatus, ComLineErrors, ComCtsFlowOn,
    ComCtsFlowOff, ComHold,         ComResume,
};
const SerialLine kPtyLine = {"pty", PtySetUp, PtyTearDown, PtySend, PtyReceived, PtyHangUp, &kPosixDriver};

INSTANTIATE_TEST_SUITE_P(Pty, SerialContract, ::testing::Values(&kPtyLine),
                         [](const auto& test) { return std::string(test.param->name); });

class SerialPosixTest : public ::testing::Test {
 protected:
  void SetUp() override { PtySetUp(); }
  void TearDown() override { PtyTearDown(); }

  // The settings of port 1's device, as another process would see them.
  static termios Settings() {
    int fd = ::open(gPty[1].slave.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    EXPECT_EQ(::tcgetattr(fd, &t), 0);
    ::close(fd);
    return t;
  }

  // Leaves port 1's device in settings a door would not use: cooked, echo,
  // hang-up on close, 2400 bits a second.
  static termios Unusual() {
    int fd = ::open(gPty[1].slave.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(fd, &t);
    t.c_lflag |= ICANON | ECHO;
    t.c_cflag |= HUPCL;
    ::cfsetispeed(&t, B2400);
    ::cfsetospeed(&t, B2400);
    ::tcsetattr(fd, TCSANOW, &t);
    ::close(fd);
    return Settings();
  }

  static void ExpectSame(const termios& a, const termios& b) {
    EXPECT_EQ(a.c_iflag, b.c_iflag);
    EXPECT_EQ(a.c_oflag, b.c_oflag);
    EXPECT_EQ(a.c_cflag, b.c_cflag);
    EXPECT_EQ(a.c_lflag, b.c_lflag);
    EXPECT_EQ(::cfgetospeed(&a), ::cfgetospeed(&b));
  }

  static bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
  }
};

TEST_F(SerialPosixTest, PortNamesItsDevice) {
  struct stat info {};
  bool ttyS15 = ::stat("/dev/ttyS15", &info) == 0;
  struct Case {
    const char* device;  // KELVANE_COM4, or nullptr for none
    int bind;            // status of the first operation naming port 4
    int open;
  };
  const Case cases[] = {
      {"/nonexistent/ttyUSB0", -9, -9},  // nothing answers: no slot is taken
      {"/etc/hostname", -9, -9},         // not a device
      {"/dev/null", -7, -9},             // a device, but no serial line
  };
  int waiting = 0;
  for (const Case& c : cases) {
    ::setenv("KELVANE_COM4", c.device, 1);
    EXPECT_EQ(ComInCount(4, waiting), c.bind) << c.device;
    EXPECT_EQ(ComOpen(4, 19200, 0, 1, 8), c.open) << c.device;
    ComRemoveDriver();
  }
  ::unsetenv("KELVANE_COM4");
  // Without the variable, port 16 is /dev/ttyS15.
  EXPECT_EQ(ComInCount(16, waiting), ttyS15 ? -7 : -9);
  ComRemoveDriver();
  // A failed binding leaves both slots free.
  ::setenv("KELVANE_COM4", "/nonexistent", 1);
  EXPECT_EQ(ComInCount(4, waiting), -9);
  EXPECT_EQ(ComInCount(1, waiting), -7);
  EXPECT_EQ(ComInCount(2, waiting), -7);
  ::unsetenv("KELVANE_COM4");
}

// A pseudo-terminal refuses 7 data bits with even parity; the port opens
// all the same and carries the caller's bytes.
TEST_F(SerialPosixTest, RefusedFormatIsNotFatal) {
  ASSERT_EQ(ComOpen(1, 19200, 2, 1, 7), 0);
  ASSERT_EQ(ComWrite(1, "Hello\r\n"), 0);
  EXPECT_EQ(PtyReceived(1, 7), "Hello\r\n");
  PtySend(1, "y\r");
  EXPECT_TRUE(Eventually([] {
    int waiting = 0;
    return ComInCount(1, waiting) == 0 && waiting == 2;
  }));
}

TEST_F(SerialPosixTest, SettingsArePutBackOnClose) {
  termios found = Unusual();
  ASSERT_EQ(ComOpen(1, -1152, 0, 1, 8), 0);
  ASSERT_EQ(ComCtsFlowOn(1), 0);
  termios open = Settings();
  EXPECT_EQ(open.c_lflag & (ICANON | ECHO), 0u);  // raw while open
  EXPECT_EQ(::cfgetospeed(&open), static_cast<speed_t>(B115200));
  EXPECT_NE(open.c_cflag & CRTSCTS, 0u);
  ASSERT_EQ(ComClose(1), 0);
  ExpectSame(Settings(), found);
}

// However the program ends, the driver's end-of-program step puts the
// device back: here the program simply exits with the port open.
TEST_F(SerialPosixTest, SettingsArePutBackWhenTheProgramExits) {
  termios found = Unusual();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = ComOpen(1, 19200, 0, 1, 8);
    ComWrite(1, "bye");
    std::exit(status == 0 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectSame(Settings(), found);
  EXPECT_EQ(PtyReceived(1, 3), "bye");  // what was queued went out first
}

TEST_F(SerialPosixTest, WaitHandleIsReadableWhileInputWaits) {
  EXPECT_EQ(ComWaitHandle(1), -1);
  ASSERT_EQ(ComOpen(1, 19200, 0, 1, 8), 0);
  int handle = ComWaitHandle(1);
  ASSERT_GE(handle, 0);
  EXPECT_FALSE(Readable(handle, 0));
  PtySend(1, "k");
  EXPECT_TRUE(Readable(handle, 2000));
  std::string key;
  ASSERT_EQ(ComRead(1, 1, key), 0);
  EXPECT_EQ(key, "k");
  EXPECT_FALSE(Readable(handle, 0));
  ASSERT_EQ(ComHold(1), 0);
  EXPECT_EQ(ComWaitHandle(1), -1);  // a held port is not waited on
  ASSERT_EQ(ComResume(1), 0);
  PtyHangUp(1);
  EXPECT_TRUE(Readable(ComWaitHandle(1), 2000));
}

// A pseudo-terminal whose reader falls behind fills up: the door then waits
// in ComWaitRoom, which sends to the line itself as its reader makes room.
// Every byte arrives once and in order, the last of them with no further
// write to push them; and a line hung up during such a wait ends the wait.
TEST_F(SerialPosixTest, FullLineTakesEverythingInOrderWhileTheDoorWaits) {
  ASSERT_EQ(ComOpen(1, -1152, 0, 1, 8), 0);
  std::string all;
  for (int n = 0; all.size() < 400000; ++n) all += "line " + std::to_string(n) + " of a long display\r\n";
  std::string received;
  // Nobody reads until the line is full and the door has had to wait.
  size_t at = 0;
  int waits = 0;
  std::thread reader;
  while (at < all.size()) {
    const std::string piece = all.substr(at, 3000);
    int status = ComWrite(1, piece);
    if (status == -8) {
      ++waits;
      if (!reader.joinable()) reader = std::thread([&] { received = PtyReceived(1, all.size()); });
      ASSERT_EQ(ComWaitRoom(1, static_cast<int>(piece.size()), 1000), 0);
      continue;
    }
    ASSERT_EQ(status, 0);
    at += piece.size();
  }
  ASSERT_TRUE(reader.joinable());
  reader.join();
  EXPECT_GT(waits, 0);
  EXPECT_EQ(received.size(), all.size());
  EXPECT_TRUE(received == all);

  // Full again, and hung up while the door waits. The ring fills before the
  // pty's own buffer does: it is full only when a wait makes no more room.
  for (bool refused = false; !refused;) {
    while (ComWrite(1, all.substr(0, 3000)) == 0) {
    }
    ASSERT_EQ(ComWaitRoom(1, 3000, 200), 0);
    refused = ComWrite(1, all.substr(0, 3000)) != 0;
  }
  std::thread hangUp([] {
    ::usleep(50000);
    PtyHangUp(1);
  });
  ASSERT_EQ(ComWaitRoom(1, 3000, 5000), 0);
  hangUp.join();
  ModemStatus modem;
  ComModemStatus(1, modem);
  EXPECT_EQ(modem.carrierDetect, 0);
}

// SIGHUP or SIGTERM from the BBS is a hang-up: the carrier goes and the
// door's wait ends. Removing the driver gives the signals back.
TEST_F(SerialPosixTest, HangUpSignalsDropTheCarrier) {
  for (int signo : {SIGHUP, SIGTERM}) {
    struct sigaction mine {}, before {}, after {};
    mine.sa_handler = SIG_IGN;
    sigaction(signo, &mine, &before);
    ASSERT_EQ(ComOpen(1, 19200, 0, 1, 8), 0);
    int handle = ComWaitHandle(1);
    EXPECT_FALSE(Readable(handle, 0));
    ModemStatus modem;
    ComModemStatus(1, modem);
    EXPECT_EQ(modem.carrierDetect, 1);
    ::raise(signo);
    EXPECT_TRUE(Readable(handle, 2000)) << signo;
    ComModemStatus(1, modem);
    EXPECT_EQ(modem.carrierDetect, 0) << signo;
    ComRemoveDriver();
    sigaction(signo, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << signo;
    sigaction(signo, &before, nullptr);
    // After removal the next open starts with the carrier up again.
    ASSERT_EQ(ComOpen(1, 19200, 0, 1, 8), 0);
    ComModemStatus(1, modem);
    EXPECT_EQ(modem.carrierDetect, 1);
    ComRemoveDriver();
  }
}

}  // namespace
}  // namespace kv
