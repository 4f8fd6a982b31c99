// The door's stand-in for the operating-system services it was written
// against: run-time errors with their BASIC-style numbers, the one way the
// program ends, the clock, the local console (keyboard, painting of the video
// page, the speaker) and waiting for input.
//
// Every routine here is implemented twice: once for Linux (platform_posix)
// and once as an in-memory fake for tests (platform_fake). CMake picks one at
// link time, so the door's logic never asks which one it runs on.
#pragma once

#include <stdexcept>
#include <string>

namespace kv {

// ---- Run-time errors -------------------------------------------------------

// A failure that the program-wide error handler reports: 52 bad file number,
// 53 file not found, 61 disk full, 62 input past end of file, 64 bad file
// name, 70 permission denied, 71 disk not ready, 76 path not found, and 5
// (illegal function call) for anything else.
class BasicError : public std::runtime_error {
 public:
  BasicError(int number, const std::string& what);
  int number;
  // A line for the sysop's log beside the error's own, when the error
  // needs saying why (a file refused); empty otherwise.
  std::string logged;
};

// What an error number means, in a few words ("file not found").
const char* ErrorMeaning(int number);
// Throws BasicError with the given number.
[[noreturn]] void RaiseError(int number, const std::string& what);

// Maps an errno value onto the error numbers above.
int ErrnoToBasic(int err);

// Throws BasicError for the current errno; what names the file or action.
[[noreturn]] void RaiseErrno(const std::string& what);

// ---- Ending the program ----------------------------------------------------

// Thrown by EndProgram and caught in main, which gives the console back and
// returns the code. Tests catch it to inspect a finished call.
struct ProgramExit {
  int code;
};

// Ends the program through the one exit path.
[[noreturn]] void EndProgram(int code);

// ---- Clock -----------------------------------------------------------------

// Seconds since midnight of the local time, with fraction: 0 <= s < 86400.
// For what is shown and written; it jumps when daylight saving starts or
// ends and when the clock is set.
double SecondsSinceMidnight();
// Seconds on a clock that never jumps (from an arbitrary start), for how
// long something has lasted or is left.
double MonotonicSeconds();
// The same clock read cheaply, a few milliseconds behind at most: for what
// is asked very often (before every line of a display) and needs no more.
double MonotonicCoarseSeconds();
// The time of day as "hh:mm:ss".
std::string TimeOfDay();
// Today's date as "mm-dd-yyyy".
std::string DateText();

// ---- Local console ---------------------------------------------------------

// Takes over the terminal when standard input and output are one; without a
// terminal the video page is kept in memory only and no key ever arrives.
void ConsoleOpen();
// Gives the terminal back as it was. Safe to call more than once.
void ConsoleClose();
// True while the console paints onto a real terminal.
bool ConsoleHasTerminal();
// True when the terminal shows the door on a screen of its own that is
// wiped when the terminal is given back (xterm, tmux and their kin), so the
// last screen is gone unless it is written out again afterwards.
bool ConsoleWipesAtClose();
// True once the console's terminal has gone away (hung up, closed, or
// SIGHUP received); from then on it is neither painted nor read.
bool ConsoleHungUp();
// One key from the local keyboard, or "" when none waits. Ordinary keys are
// one character; extended keys are character 0 followed by the scan code
// (F3 61 ... F10 68, Alt-X 45, Alt-N 49, arrows 72/80/75/77).
std::string ConsoleKey();
// Paints the video page onto the terminal (nothing without one).
void ConsolePaint();
// Sounds a tone on the local speaker (the terminal's bell).
void ConsoleBeep(int hertz, int milliseconds);

// ---- Command interpreter -------------------------------------------------

// Runs the command interpreter ($SHELL, or /bin/sh) interactively on the
// local terminal and returns when the sysop leaves it. The console is put
// aside meanwhile (the terminal in its normal mode) and taken back after,
// painted afresh. Raises BasicError when the interpreter cannot be started.
void RunShell();

// ---- Waiting ---------------------------------------------------------------

// Blocks until a local key or data on portFd (-1 for none) may be ready, or
// until timeoutMs has passed. Paints the console first. Uses no CPU while it
// waits.
void WaitForInput(int portFd, int timeoutMs);
// Sleeps for the given milliseconds without looking at the keyboard.
void SleepMs(int milliseconds);

}  // namespace kv
