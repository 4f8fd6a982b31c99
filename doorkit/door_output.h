// Door output: every text the door shows goes through here, at once to the
// caller (over the serial port, unless in local mode) and to the sysop's
// local screen (window driver). Texts carry colour codes ("@X" + background
// digit + foreground digit, hexadecimal; "@Xb", "@Xi", "@Xn" for blink,
// inverse and normal) and macros between two "@" signs, which are expanded
// on the way. Nothing here ends the call, checks the time or waits for a
// key (call_guard.h does the first two at known points): a lost line only
// makes the output go nowhere. The one exception is DoorPrintPlain, which
// waits at the "@WAIT@" and "@MORE@" macros. Owns the colour pair and
// LineCount of DoorState (other files move LineCount only through
// NewLines, LineEndUncounted and ResetLineCount), and uses up the
// CentreColumn that centring.h sets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Prints text with the colour (0-15 on CurrentBg; -5 keeps the colours),
// rings the bell when beep is 1 and sends lineEnds line ends after it.
// Centring spaces may be put in front of text. TimeLeft is brought up to
// date first, for the figures the text may show.
void DoorPrint(std::string text, int beep, int lineEnds, int colour);
// DoorPrint without colour change or bell, that waits for the caller at
// the "@WAIT@" and "@MORE@" macros (see ShowTextAndPauses in macros.h).
void DoorPrintPlain(std::string text, int lineEnds);
// Redraws the status line, then sends the text, interpreting colour codes
// and macros; no line end. The macros that wait for a key show nothing.
void ShowText(std::string_view text);
// ShowText and the line end of LineEndUncounted after it, sent to the
// caller in one piece: a line of a display file, with npos returned. A
// line that holds a macro that waits ("@WAIT@", "@MORE@") is shown only up
// to the first one, without the line end, and where that macro begins is
// returned: the rest is the caller's to show (ShowTextAndPauses).
size_t ShowLine(std::string_view text);
// Sends n line ends to both screens and counts them in LineCount.
void NewLines(int n);
// One line end that LineCount does not count (a line of a display file, a
// line of a chat).
void LineEndUncounted();
// LineCount back to 0: a prompt starts a new page.
void ResetLineCount();
// Shows lines 1..count of the list, one per line, optionally centred; a
// space, Ctrl-K or Ctrl-X typed meanwhile stops the list at once.
void ShowLines(const std::vector<std::string>& lines, int centre, int count);
// Sends a raw text to the caller (nothing in local mode).
void SendRemote(const std::string& text);
// The ANSI sequence for a colour pair, and the pair made current locally.
void SelectColour(std::string& sequence, int fg, int bg);
// The ANSI sequence ESC [ bold ; fg ; bg m for a colour pair.
std::string AnsiColour(int fg, int bg);
// Rings the bell at the caller's end (and locally when the page bell is on).
void Beep();
// Clears both screens and redraws the status line.
void ClearScreen();

// The local screen, current window.
// Writes text at the cursor; with lineEnd 1, CR LF is added to text first.
void LocalWrite(std::string& text, int lineEnd);
void LocalWrite(const std::string& text, int lineEnd = 0);
// Sets the attribute from a colour pair (foreground 16-31 blinks).
void SetLocalColour(int fg, int bg);
// Moves the cursor of the current window.
void LocalLocate(int row, int column);
// The cursor column (1-based) of the current window.
int LocalColumn();

// Keeps a copy of every byte written to the local screen in sink (nullptr
// stops it); tests read what the sysop saw, scrolled away or not.
void SetLocalTranscript(std::string* sink);

}  // namespace kv
