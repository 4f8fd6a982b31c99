// The sysop's two status lines at the foot of the local screen (window 2,
// rows 24-25): who is on, at what rate, with which terminal, the minutes
// left and the sysop switches. Also the sysop's function keys.
//
// Both belong to the sysop's console only (SysopConsole): on a terminal
// that may be the caller's the lines stay blank and every sysop key (the
// switches, chat, the shell, sending the caller back) is ignored. The
// shell (F5) also needs the SHELL word.
#pragma once

#include <string>

namespace kv {

// True when the terminal is the sysop's console, so that the status lines
// are drawn and the sysop's keys act.
bool SysopKeysOn();
// Redraws both status lines (nothing on a terminal that may be the caller's) and puts the cursor back in window 1.
void StatusLine();
// StatusLine for the lines of a display file: at most once every hundredth
// of a second of the monotonic clock, which is read at every 16th line and
// at the first line after a piece went to the caller (which may have waited
// for the line): 16 lines that waited for nothing take some microseconds.
// While a file is shown nothing but the clock changes what the lines show
// or writes their rows, and the console is painted only when the door
// waits.
void StatusLineInDisplay();
// The status lines are not drawn (the windows are defined anew): the next
// line of a display looks at them.
void ForgetStatusLines();
// Writes blanks on the local screen up to (not including) the column.
void PadToColumn(int column);
// Acts on an extended local key (character 0 + scan code); deadline is the
// input loop's inactivity deadline. Ignored unless SysopKeysOn; F5 also
// needs ShellAllowed.
void SysopKey(const std::string& key, int& deadline);

}  // namespace kv
