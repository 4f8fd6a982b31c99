// What the maintenance tells the sysop: its progress and results on the
// local screen and, when the program has no terminal (cron, a service),
// as plain UTF-8 lines on standard output; its failures on standard error;
// and one line per run in MAINT.LOG in the bank's folder.
#pragma once

#include <string>

namespace kv {

// Shows a line in the colour (0-15, 16 added for blinking) on the local
// screen; without a terminal it is also written to standard output.
void Say(const std::string& text, int colour);
// Say for one of many lines in a row, of which only the last screenful
// (the last `lines left` of them) can stay on the local screen: the others
// go to standard output alone, which leaves the screen as Say would.
void SayOneOf(const std::string& text, int colour, long linesLeft);
// Writes out what Say has kept back (standard output is flushed at each
// heading, not at each account's line).
void FlushSaid();
// Writes a failure to standard error.
void SayFailure(const std::string& text);
// Appends "mm-dd-yyyy hh:mm:ss " and the text to MAINT.LOG; a log that
// cannot be written is reported on standard error and is no failure of
// the run.
void LogRun(const std::string& text);

}  // namespace kv
