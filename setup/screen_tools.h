// The three tools every KVSETUP screen is built from: a framed box, a
// vertical menu bar and a one-line field editor, plus the file test the
// installer uses before it reads a file.
//
// The menu's items are the shared table gMenuItems, which a screen fills
// before it calls MenuPick.
#pragma once

#include <array>
#include <string>

namespace kv {

// Up to eight menu texts of at most 25 characters.
extern std::array<std::string, 13> gMenuItems;

// Frame styles of DrawBox.
enum BoxStyle { kBoxSingle = 1, kBoxDouble = 2, kBoxDoubleTop = 3, kBoxDoubleSide = 4, kBoxSolid = 5 };

// Draws a filled box with corners (x1, y1) and (x2, y2) in the given
// colours and frame style; a title stands centred on the first inner row,
// over a rule.
void DrawBox(int x1, int y1, int x2, int y2, int background, int style, int foreground,
             const std::string& title);

// Shows the first count items of gMenuItems from the cursor down, a bar on
// item 1, and moves the bar with the arrow keys (or H and P) until Enter;
// returns the chosen item, 1..count.
int MenuPick(int count, int foreground, int highlight, int normal);

// Edits one line of at most width characters at the cursor: Enter as the
// first key keeps text; any other first key starts a new, empty text, which
// takes characters and Backspace until Enter or until it is full (the key
// after that ends the editing unused). Keys that give no character are
// ignored. Returns the text, shown on the done background.
std::string EditField(int width, int textColour, int typingColour, int fieldBackground,
                      int doneBackground, const std::string& text);

// True when name is not empty and names a file (not a folder) that can be
// opened for reading; the file is closed again at once.
bool CanOpenFile(const std::string& name);

}  // namespace kv
