// Rows of the local screen written straight to the terminal by the
// console, for the rows that changed nearly whole (a display's page at its
// prompt): curses' own update spends most of its time there choosing
// cursor moves and turning each colour change into the terminal's string.
//
// The bytes are made from strings of the terminal's description, each
// made once, when first needed: each PC attribute's whole rendition
// (attributes off, then bold, blink and both colours) and a cursor address
// per cell. The console puts the same cells in curses' picture of the
// terminal, so that curses keeps knowing what the screen shows; the bytes
// end in the state curses leaves the terminal in after an update
// (attributes and colours normal).
//
// The picture is the same as curses' own, cell by cell: each cell's
// character and background, and the foreground and blink of every one
// that is not blank. A blank's foreground, which no terminal shows, may
// differ: curses erases runs of blanks where these bytes write them.
//
// Only for a UTF-8 locale on a terminal with colours whose description
// has every string needed and none of the glitches curses works around;
// on any other terminal the console leaves every row to curses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/video.h"

namespace kv {

class ConsoleRows {
 public:
  // The curses rendition of a PC attribute: video attributes and colour
  // pair, as the console gives them to curses.
  using Rendition = void (*)(uint8_t attr, unsigned& attrs, short& pair);

  // Reads the current terminal's strings (after the colour pairs are set
  // up). False, and Ready() false, when this terminal cannot be written to
  // this way.
  bool Prepare(Rendition rendition);
  bool Ready() const { return ready_; }

  // True when every cell of [from, to) has a glyph that takes one column
  // and an attribute this terminal shows as curses would.
  bool Writable(const VideoRow& cells, int from, int to);
  // Appends the bytes that put cells [from, to) of a 0-based row on the
  // terminal, starting with the cursor's move there. Only for cells found
  // Writable.
  void AppendCells(int row, int from, int to, const VideoRow& cells, std::string& out);
  // Appends the bytes that leave the terminal's attributes and colours as
  // curses leaves them after an update.
  void AppendNormal(std::string& out) const { out += normal_; }

 private:
  enum class Made : uint8_t { kNotYet, kMade, kImpossible };

  const std::string& Address(int row, int col);
  bool AppendColours(short pair, std::string& out) const;
  bool MakeRendition(uint8_t attr);

  bool ready_ = false;
  Rendition rendition_ = nullptr;
  // The terminal's strings (nullptr: it has none), and the attributes it
  // cannot show with colours.
  const char* sgr0_ = nullptr;
  const char* setaf_ = nullptr;
  const char* setab_ = nullptr;
  const char* bold_ = nullptr;
  const char* blink_ = nullptr;
  int noColour_ = 0;
  std::string cup_;                     // the terminal's cursor address string
  // The strings made when first used, in storage made then too: a door
  // that never paints a page whole pays nothing for them at its start.
  std::unique_ptr<std::string[]> renditions_;  // by PC attribute
  Made made_[256] = {};
  // A character's UTF-8 bytes; length 0 when its glyph is not one column.
  struct Glyph {
    char bytes[4];
    uint8_t length;
  };
  Glyph glyphs_[256] = {};              // by CP437 character
  std::string normal_;                  // attributes and colours back to curses' normal
  std::unique_ptr<std::string[]> addresses_;  // by row, then column
};

}  // namespace kv
