#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include "platform/console_rows.h"

#include <cstring>
#include <cwchar>
#include <type_traits>

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace kv {

static_assert(std::is_same_v<attr_t, unsigned>, "the rendition's attributes are curses' attr_t");

namespace {

// A string of the terminal's description, nullptr when it has none.
const char* TerminalString(const char* name) {
  const char* text = tigetstr(const_cast<char*>(name));
  if (text == nullptr || text == reinterpret_cast<const char*>(-1) || *text == '\0') return nullptr;
  return text;
}

// The bits of no_color_video for the attributes used here: those the
// terminal cannot show together with colours.
constexpr int kNoColourBlink = 8;
constexpr int kNoColourBold = 32;

}  // namespace

bool ConsoleRows::Prepare(Rendition rendition) {
  ready_ = false;
  const char* cup = TerminalString("cup");
  const char* sgr0 = TerminalString("sgr0");
  const char* setaf = TerminalString("setaf");
  const char* setab = TerminalString("setab");
  const char* bold = TerminalString("bold");
  const char* blink = TerminalString("blink");
  if (cup == nullptr || sgr0 == nullptr || setaf == nullptr || setab == nullptr) return false;
  // A terminal that marks attributes with cookies taking a cell, or that
  // cannot show "~", is one curses writes in ways of its own.
  if (tigetnum(const_cast<char*>("xmc")) > 0 || tigetflag(const_cast<char*>("hz")) > 0) return false;
  int noColour = tigetnum(const_cast<char*>("ncv"));
  if (noColour < 0) noColour = 0;

  // Each attribute's rendition starts from attributes off, so that it is
  // the same whatever came before it.
  auto colours = [&](short pair, std::string& out) {
    short fg = 0, bg = 0;
    if (pair_content(pair, &fg, &bg) != OK || fg < 0 || bg < 0) return false;
    out += tiparm(setaf, static_cast<int>(fg));
    out += tiparm(setab, static_cast<int>(bg));
    return true;
  };
  for (int attr = 0; attr < 256; ++attr) {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    rendition(static_cast<uint8_t>(attr), attrs, pair);
    if ((attrs & ~(A_BOLD | A_BLINK)) != 0) return false;
    std::string& text = renditions_[attr];
    text = sgr0;
    if (attrs & A_BOLD) {
      if (bold == nullptr || (noColour & kNoColourBold) != 0) return false;
      text += bold;
    }
    if (attrs & A_BLINK) {
      if (blink == nullptr || (noColour & kNoColourBlink) != 0) return false;
      text += blink;
    }
    if (!colours(pair, text)) return false;
  }
  // After an update curses leaves the terminal in pair 0 with no
  // attributes.
  normal_ = sgr0;
  if (!colours(0, normal_)) return false;

  for (int ch = 0; ch < 256; ++ch) {
    const char32_t u = Cp437ToUnicode(static_cast<uint8_t>(ch));
    std::string bytes;
    if (u >= 0x20 && u != 0x7F && ::wcwidth(static_cast<wchar_t>(u)) == 1) AppendUtf8(u, bytes);
    glyphs_[ch] = Glyph{};
    std::memcpy(glyphs_[ch].bytes, bytes.data(), bytes.size());
    glyphs_[ch].length = static_cast<uint8_t>(bytes.size());
  }
  cup_ = cup;
  for (auto& row : addresses_) {
    for (auto& address : row) address.clear();
  }
  ready_ = true;
  return true;
}

bool ConsoleRows::Writable(const VideoRow& cells, int from, int to) const {
  for (int c = from; c < to; ++c) {
    if (glyphs_[cells[c].ch].length == 0) return false;
  }
  return true;
}

const std::string& ConsoleRows::Address(int row, int col) {
  std::string& address = addresses_[row][col];
  if (address.empty()) address = tiparm(cup_.c_str(), row, col);
  return address;
}

void ConsoleRows::AppendCells(int row, int from, int to, const VideoRow& cells, std::string& out) {
  out += Address(row, from);
  // The glyphs between two renditions are gathered here, each copied whole
  // (the buffer has room for the last one's four bytes).
  char text[kScreenCols * 3 + 4];
  size_t length = 0;
  int current = -1;
  for (int c = from; c < to; ++c) {
    const VideoCell cell = cells[c];
    if (cell.attr != current) {
      out.append(text, length);
      length = 0;
      out += renditions_[cell.attr];
      current = cell.attr;
    }
    const Glyph& glyph = glyphs_[cell.ch];
    std::memcpy(text + length, glyph.bytes, sizeof glyph.bytes);
    length += glyph.length;
  }
  out.append(text, length);
}

}  // namespace kv
