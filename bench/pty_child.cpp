// Pseudo-terminal children for the benchmarks.
#include "pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// Starts a program on a new pseudo-terminal and gathers its output, so that a benchmark can wait
// for a prompt or a number of bytes. StartOnPty fills a PtyChild; the reading functions pull
// through ReadSome, which appends to seen, and Type writes to the same descriptor they read. Stop
// and WaitCpuNs reap the child and set pid to -1, so CpuNs and Sleeps, which look the pid up in
// /proc, have to be called before them.
extern char** environ;

namespace kvbench {

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

PtyChild StartOnPty(const std::string& folder, const std::vector<std::string>& argv,
                    const std::string& typed, const ChildLine& line) {
  PtyChild child;
  child.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (child.master < 0 || grantpt(child.master) != 0 || unlockpt(child.master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  // The parent keeps this side open until Stop, so the master reports no hang-up when the child
  // exits.
  child.slave = open(ptsname(child.master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (child.slave < 0) throw std::runtime_error("cannot open the pty's slave");
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(child.slave, TIOCSWINSZ, &size);
  // Raw, so that keys typed ahead arrive as typed and output is not changed.
  termios mode{};
  tcgetattr(child.slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(child.slave, TCSANOW, &mode);

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  child.pid = fork();
  if (child.pid < 0) throw std::runtime_error("fork failed");
  if (child.pid == 0) {
    // Only a session leader without a terminal can take one as its controlling terminal, so setsid
    // comes before TIOCSCTTY.
    setsid();
    ioctl(child.slave, TIOCSCTTY, 0);
    // The copies made by dup2 do not inherit close-on-exec: 0, 1 and 2 survive execv while the
    // original pty descriptors close.
    dup2(child.slave, 0);
    dup2(child.slave, 1);
    dup2(child.slave, 2);
    if (line.stdoutFd >= 0) dup2(line.stdoutFd, 1);
    if (line.passFd >= 0) fcntl(line.passFd, F_SETFD, 0);
    // putenv keeps the pointer, not a copy; the strings last until execv. TERM and LANG are set
    // afterwards and so win over the same names in env.
    for (const std::string& e : line.env) putenv(const_cast<char*>(e.c_str()));
    // The folder is entered before execv, so a relative argv[0] is resolved inside it. _exit
    // leaves the stdio buffers copied from the parent unflushed.
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    setenv("LANG", "C.UTF-8", 1);
    execv(args[0], args.data());
    _exit(127);
  }
  child.line = line.readFd >= 0 ? line.readFd : child.master;
  if (!typed.empty()) Type(child, typed);
  return child;
}

namespace {

// Reads what is there within timeoutMs, at most limit bytes of the line;
// false when nothing came on the line.
bool ReadSome(PtyChild& child, int timeoutMs, size_t limit = 65536) {
  pollfd ready[2] = {{child.line, POLLIN, 0}, {child.master, POLLIN, 0}};
  const nfds_t count = child.line == child.master ? 1 : 2;
  for (;;) {
    if (poll(ready, count, timeoutMs) <= 0) return false;
    char buf[65536];
    if (count == 2 && ready[1].revents != 0 &&
        (!(ready[1].revents & POLLIN) || read(child.master, buf, sizeof buf) <= 0)) {
      // poll skips a negative descriptor; left in place, the hang-up would wake it at once on
      // every pass.
      ready[1].fd = -1;  // the local screen's side is gone
    }
    if (ready[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t got = read(child.line, buf, std::min(limit, sizeof buf));
      if (got <= 0) return false;
      child.seen.append(buf, static_cast<size_t>(got));
      return true;
    }
  }
}

}  // namespace

bool ReadUntil(PtyChild& child, const std::string& text, size_t from, int timeoutMs) {
  const int64_t end = NowNs() + int64_t{timeoutMs} * 1000000;
  // A match may straddle two reads: look again from just before the new bytes.
  size_t look = from;
  while (child.seen.find(text, look) == std::string::npos) {
    // With 100 bytes seen and a 5-byte text, the next search starts at 95; max keeps it from going
    // back before from.
    if (child.seen.size() >= text.size()) look = std::max(look, child.seen.size() - text.size());
    // Rounded down to whole milliseconds, so less than 1 ms left counts as timed out.
    const int64_t left = (end - NowNs()) / 1000000;
    if (left <= 0 || !ReadSome(child, static_cast<int>(left))) return false;
  }
  return true;
}

bool ReadBytes(PtyChild& child, size_t bytes, int timeoutMs) {
  const int64_t end = NowNs() + int64_t{timeoutMs} * 1000000;
  while (child.seen.size() < bytes) {
    const int64_t left = (end - NowNs()) / 1000000;
    if (left <= 0 || !ReadSome(child, static_cast<int>(left))) return false;
  }
  return true;
}

size_t ReadPaced(PtyChild& child, int bytesPerSecond, int ms) {
  const int64_t start = NowNs();
  const int64_t end = start + int64_t{ms} * 1000000;
  size_t taken = 0;
  for (int64_t now = start; now < end; now = NowNs()) {
    // What the line could have carried by now and has not.
    const auto due = static_cast<size_t>((now - start) * bytesPerSecond / 1000000000);
    if (due > taken) {
      const size_t before = child.seen.size();
      ReadSome(child, 0, due - taken);
      taken += child.seen.size() - before;
    }
    usleep(1000);
  }
  return taken;
}

void Type(PtyChild& child, const std::string& keys) {
  if (write(child.line, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("cannot type to the child");
  }
}

void Stop(PtyChild& child) {
  // kill with pid -1 would signal every process the user may signal, hence the test. A readFd
  // given by the caller is not closed here.
  if (child.pid > 0) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    child.pid = -1;
  }
  if (child.slave >= 0) close(child.slave);
  if (child.master >= 0) close(child.master);
  child.slave = child.master = -1;
}

int64_t WaitCpuNs(PtyChild& child) {
  rusage usage{};
  int status = 0;
  // Nothing reads the line during this wait, so the output has to be drained first: a child
  // blocked on a full terminal does not end.
  while (wait4(child.pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // Already reaped: cleared first so that Stop only closes the terminal and cannot kill a process
  // that reused the number.
  child.pid = -1;
  Stop(child);
  auto ns = [](const timeval& t) { return int64_t{t.tv_sec} * 1000000000 + int64_t{t.tv_usec} * 1000; };
  return ns(usage.ru_utime) + ns(usage.ru_stime);
}

int64_t CpuNs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  int64_t total = 0;
  bool any = false;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    long long ns = -1;
    // A thread that ends between the listing and the open leaves ns at -1 and is skipped.
    if (in >> ns && ns >= 0) {
      total += ns;
      any = true;
    }
  }
  if (!any) throw std::runtime_error("no schedstat for pid " + std::to_string(pid));
  return total;
}

int64_t Sleeps(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  int64_t total = 0;
  while (std::getline(in, line)) {
    // Matching at position 0 keeps out the nonvoluntary_ctxt_switches line, which contains the
    // same words. For a pid that is gone the total is 0, where CpuNs throws.
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
      total += std::atoll(line.substr(line.find(':') + 1).c_str());
    }
  }
  return total;
}

}  // namespace kvbench
