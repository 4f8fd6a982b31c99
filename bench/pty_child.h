// A program started the way a BBS starts the door: in a fresh process on
// a fresh 80 x 25 pseudo-terminal, with the benchmark holding the other
// side. Used to time start-ups from fork to a prompt on the screen and to
// read what a child has cost: CPU time in nanoseconds from the scheduler's
// own count, and how often it woke up.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvbench {

struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  int slave = -1;
  // Where the caller's bytes are read: the pty's master, or the far end of
  // the child's socket or serial line. What the child writes on its pty
  // besides (its local screen) is read too, so it never waits for room.
  int line = -1;
  std::string seen;  // every byte the child has written to its line so far
};

// How the child's line differs from its pty: standard output on another
// descriptor, a descriptor it inherits (its socket), more environment.
struct ChildLine {
  int stdoutFd = -1;
  int passFd = -1;
  std::vector<std::string> env;  // NAME=value
  int readFd = -1;                // where the benchmark reads the line
};

// Nanoseconds on the monotonic clock.
int64_t NowNs();
// Starts argv[0] (a path) with argv in folder on a new pty in raw mode,
// TERM=xterm and LANG=C.UTF-8; typed is written to the terminal at once,
// as keys typed ahead. Returns with the child running.
PtyChild StartOnPty(const std::string& folder, const std::vector<std::string>& argv,
                    const std::string& typed = "", const ChildLine& line = {});
// Reads what the child writes until text appears after byte `from` of
// seen; false after timeoutMs without it.
bool ReadUntil(PtyChild& child, const std::string& text, size_t from = 0, int timeoutMs = 10000);
// Reads until the child has written at least bytes bytes in all.
bool ReadBytes(PtyChild& child, size_t bytes, int timeoutMs = 10000);
// Reads the line as a serial line of bytesPerSecond would take it, for
// ms milliseconds; returns the bytes taken.
size_t ReadPaced(PtyChild& child, int bytesPerSecond, int ms);
// Types keys on the child's line.
void Type(PtyChild& child, const std::string& keys);
// Kills and reaps the child and closes the terminal.
void Stop(PtyChild& child);
// Waits for the child to end of itself and returns the CPU it used, all
// its threads, in nanoseconds (the scheduler's count, as wait4 reports it).
int64_t WaitCpuNs(PtyChild& child);

// CPU time the process has run so far, all its threads, in nanoseconds
// (the sum of /proc/<pid>/task/*/schedstat; a thread that has already
// ended is not in it).
int64_t CpuNs(pid_t pid);
// Times the process has gone to sleep so far (its voluntary context
// switches): each wake-up follows one. Being pre-empted does not count.
int64_t Sleeps(pid_t pid);

}  // namespace kvbench
