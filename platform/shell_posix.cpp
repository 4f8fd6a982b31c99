// The sysop's command interpreter on Linux: $SHELL (or /bin/sh) run on the
// door's own terminal while the door waits for it.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

extern char** environ;

namespace kv {

namespace {

std::string ShellPath() {
  const char* shell = std::getenv("SHELL");
  return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

// Ctrl-C and Ctrl-\ typed in the shell are the shell's: the door ignores
// them until the shell has ended, as system() does.
struct IgnoreKeyboardSignals {
  struct sigaction oldInt {}, oldQuit {};
  IgnoreKeyboardSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
  }
  ~IgnoreKeyboardSignals() {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
  }
  IgnoreKeyboardSignals(const IgnoreKeyboardSignals&) = delete;
  IgnoreKeyboardSignals& operator=(const IgnoreKeyboardSignals&) = delete;
};

}  // namespace

void RunShell() {
  const bool hadTerminal = ConsoleHasTerminal();
  ConsoleClose();
  std::string path = ShellPath();
  char* argv[] = {path.data(), nullptr};

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signo : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signo);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  int failure = 0;
  {
    IgnoreKeyboardSignals quiet;
    pid_t pid = 0;
    failure = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv, environ);
    if (failure == 0) {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  posix_spawnattr_destroy(&attr);
  if (hadTerminal) ConsoleOpen();
  if (failure != 0) {
    errno = failure;
    RaiseErrno("command interpreter " + path);
  }
}

}  // namespace kv
