// What the maintenance tells the sysop: its progress and results on the
// local screen and, when the program has no terminal (cron, a service),
// as plain UTF-8 lines on standard output; its failures on standard error;
// and one line per run in MAINT.LOG in the bank's folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// Shows a line in the colour (0-15, 16 added for blinking) on the local
// screen; without a terminal it is also written to standard output.
void Say(const std::string& text, int colour);
// Say for one of many lines in a row, of which only the last screenful
// (the last `lines left` of them) can stay on the local screen: the others
// go to standard output alone, which leaves the screen as Say would.
void SayOneOf(std::string_view text, int colour, long linesLeft);
// Where SayOneOf puts such a line: nowhere (the screen has no room for it
// and standard output is the terminal), on standard output alone, or on
// the screen (and standard output when it is no terminal).
enum class LineGoes { kNowhere, kPlainAlone, kScreen };
LineGoes WhereOneOf(long linesLeft);
// True when every byte is printable ASCII (0x20 to 0x7E), as nearly every
// line is: tested eight bytes at a time (the last eight overlapping the
// others), without a branch per byte.
bool AllPrintable(std::string_view text);
// Without a terminal, for a line beyond the screen made in place (the
// run's many account lines): PlainRoom is where its bytes (at most 256)
// go, PlainDone(length, printable) ends it as SayOneOf would, printable
// telling that AllPrintable holds for the line (its maker knows which of
// its parts to test). Nothing else may be said between the two.
char* PlainRoom();
void PlainDone(size_t length, bool printable);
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
