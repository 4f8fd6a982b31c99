// KVSETUP's text console: the colours and cursor of the 80 x 25 video page,
// printing that wraps at the right edge and scrolls inside a text window,
// reading keys and typed lines from the local keyboard, and pauses.
//
// It owns gScreen (current colours and the text window); the cells and the
// cursor are the platform's video page, which the console presenter paints
// whenever the program waits for a key. Positions are column, row from 1.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

struct TextScreen {
  int fg = 7;       // 0-15
  int bg = 0;       // 0-7
  int top = 1;      // rows of the text window that printing scrolls
  int bottom = 25;
  bool wrapPending = false;  // the last character filled column 80
};

extern TextScreen gScreen;

// Grey on black, the whole screen as the window, a blank page.
void ScreenReset();
// Sets the colours for what is written next; a background above 7 counts
// modulo 8, and bg -1 keeps the current one.
void SetColour(int fg, int bg = -1);
// Moves the cursor.
void Locate(int col, int row);
int CursorCol();
int CursorRow();
// Blanks the whole page in the current colours, makes it the text window
// and puts the cursor at the top left.
void ClearScreen();
// Blanks the rows of the text window and puts the cursor at its top.
void ClearWindow();
// Makes rows top..bottom the text window, cursor at its top left.
void SetTextWindow(int top, int bottom);
// Writes text at the cursor in the current colours; column 80 wraps to the
// next row and the window scrolls up at its bottom.
void Print(const std::string& text);
// Print, then a line end.
void PrintLine(const std::string& text = "");
// Writes text at a position without moving the window or wrapping (what
// does not fit on the row is dropped); the cursor ends after it.
void PutText(int col, int row, const std::string& text);
// Puts a whole picture of 80 x 25 cells (character, attribute) on the page.
void PutPicture(const uint8_t* cells);

// Waits for one key: one character, or character 0 and the scan code.
std::string ReadKey();
// Reads a typed line of at most maxChars characters, echoed in the current
// colours; Backspace takes back the last one, Enter ends it with a line end.
// Keys that give no character are ignored.
std::string ReadLine(int maxChars);
// The same, except that with escLeaves the Esc key ends it at once: false,
// with text empty. True when Enter ended it.
bool ReadLineOrEsc(int maxChars, std::string& text, bool escLeaves = true);
// Waits the given milliseconds.
void Delay(int milliseconds);

}  // namespace kv
