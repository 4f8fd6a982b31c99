// The local screen's window driver. Two windows (1 and 2) each own a
// rectangle of the 80 x 25 video page, a cursor, an attribute, a tab width,
// a word-wrap switch and an ANSI interpreter state, so that text meant for
// the caller (with its ANSI colour and cursor sequences) looks the same on
// the sysop's screen. The door defines window 1 as rows 1-23 (the caller's
// area) and window 2 as rows 24-25 (the status lines).
//
// Every operation returns 0 when done, -1 for a window number other than 1
// or 2, -11 for a window that is not defined yet, -10 for a page above 3.
// Rows and columns are 1-based screen positions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// Defines a window (page, edges inclusive) and puts its cursor in its
// top-left corner. The attribute starts at 07h, tab width 8, word wrap off,
// plain writer (no ANSI).
int WinDefine(int window, int page, int top, int left, int bottom, int right);
// Sends the window's characters through the ANSI interpreter (state reset).
int WinAnsiOn(int window);
// Writes the text at the window's cursor: CR, LF, BS, TAB, BEL and FF act,
// other bytes are stored (or taken by the ANSI interpreter); the window
// scrolls on its own. Moves the hardware cursor to the window cursor.
int WinWrite(int window, std::string_view text);
// A piece of text and the attribute it is written in (kWinAttrAsIs: the
// window's, as the text before it left it).
constexpr int kWinAttrAsIs = -1;
struct WinRun {
  std::string_view text;
  int attr = kWinAttrAsIs;
};
// For each run in order, what WinSetAttr with its attribute (unless it is
// kWinAttrAsIs) and then WinWrite with its text do: a line of several
// colours in one call.
int WinWriteRuns(int window, const WinRun* runs, size_t count);
// A line of at most kWinLineBytes bytes in the writer's own form (a
// display line with its colour codes), whose runs toRuns makes: it writes
// at most kWinLineRuns into runs, with their texts inside the line, and
// returns how many. WinWriteLine does what WinWriteRuns with those runs
// and then a CR LF does; the runs are made only when the line is written
// into the page, which a line that scrolls away unseen never is (see
// local_screen.cpp). shown is how many bytes of the line the runs hold,
// endAttr the attribute the last of them sets (kWinAttrAsIs: none sets
// one). The window's cursor and attribute are up to date at once.
constexpr size_t kWinLineBytes = 192;
constexpr size_t kWinLineRuns = kWinLineBytes / 2 + 2;
using WinLineRuns = size_t (*)(std::string_view line, WinRun* runs);
int WinWriteLine(int window, std::string_view line, size_t shown, int endAttr, WinLineRuns toRuns);
// Moves the cursor, each coordinate clamped into the window.
int WinLocate(int window, int row, int column);
// The window's cursor as a screen row and column.
int WinGetCursor(int window, int& row, int& column);
// The attribute for the characters that follow.
int WinSetAttr(int window, int attribute);
// The window's current attribute.
int WinGetAttr(int window, int& attribute);
// Fills the window with blanks in its attribute and homes its cursor.
int WinClear(int window);
// Shows or hides the hardware cursor.
void WinShowCursor(bool visible);
// Forgets both windows (start of a test or of the program).
void WinReset();

// Attribute byte for a foreground 0-31 (16-31: blinking 0-15) on a
// background 0-7.
int MakeAttr(int foreground, int background);

}  // namespace kv
