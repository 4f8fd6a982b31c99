#include "platform/console_curses.h"

#include "platform/console_rows.h"

#include <cstring>
#include <cwchar>
#include <type_traits>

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
  rendition_ = rendition;
  const char* cup = TerminalString("cup");
  sgr0_ = TerminalString("sgr0");
  setaf_ = TerminalString("setaf");
  setab_ = TerminalString("setab");
  bold_ = TerminalString("bold");
  blink_ = TerminalString("blink");
  if (cup == nullptr || sgr0_ == nullptr || setaf_ == nullptr || setab_ == nullptr) return false;
  // A terminal that marks attributes with cookies taking a cell, or that
  // cannot show "~", is one curses writes in ways of its own.
  if (tigetnum(const_cast<char*>("xmc")) > 0 || tigetflag(const_cast<char*>("hz")) > 0) return false;
  noColour_ = tigetnum(const_cast<char*>("ncv"));
  if (noColour_ < 0) noColour_ = 0;
  // After an update curses leaves the terminal in pair 0 with no
  // attributes.
  normal_ = sgr0_;
  if (!AppendColours(0, normal_)) return false;

  for (int ch = 0; ch < 256; ++ch) {
    const char32_t u = Cp437ToUnicode(static_cast<uint8_t>(ch));
    std::string bytes;
    if (u >= 0x20 && u != 0x7F && ::wcwidth(static_cast<wchar_t>(u)) == 1) AppendUtf8(u, bytes);
    glyphs_[ch] = Glyph{};
    std::memcpy(glyphs_[ch].bytes, bytes.data(), bytes.size());
    glyphs_[ch].length = static_cast<uint8_t>(bytes.size());
  }
  cup_ = cup;
  addresses_.reset();
  for (auto& made : made_) made = Made::kNotYet;
  ready_ = true;
  return true;
}

bool ConsoleRows::AppendColours(short pair, std::string& out) const {
  short fg = 0, bg = 0;
  if (pair_content(pair, &fg, &bg) != OK || fg < 0 || bg < 0) return false;
  out += tiparm(setaf_, static_cast<int>(fg));
  out += tiparm(setab_, static_cast<int>(bg));
  return true;
}

// Each rendition starts from attributes off, so that it is the same
// whatever came before it. Made when an attribute is first written, so
// that the door's start pays for none of them.
bool ConsoleRows::MakeRendition(uint8_t attr) {
  attr_t attrs = A_NORMAL;
  short pair = 0;
  rendition_(attr, attrs, pair);
  std::string text = sgr0_;
  bool possible = (attrs & ~(A_BOLD | A_BLINK)) == 0;
  if (possible && (attrs & A_BOLD)) {
    possible = bold_ != nullptr && (noColour_ & kNoColourBold) == 0;
    if (possible) text += bold_;
  }
  if (possible && (attrs & A_BLINK)) {
    possible = blink_ != nullptr && (noColour_ & kNoColourBlink) == 0;
    if (possible) text += blink_;
  }
  possible = possible && AppendColours(pair, text);
  made_[attr] = possible ? Made::kMade : Made::kImpossible;
  if (possible) {
    if (!renditions_) renditions_ = std::make_unique<std::string[]>(256);
    renditions_[attr] = std::move(text);
  }
  return possible;
}

bool ConsoleRows::Writable(const VideoRow& cells, int from, int to) {
  for (int c = from; c < to; ++c) {
    if (glyphs_[cells[c].ch].length == 0) return false;
    const uint8_t attr = cells[c].attr;
    if (made_[attr] == Made::kImpossible) return false;
    if (made_[attr] == Made::kNotYet && !MakeRendition(attr)) return false;
  }
  return true;
}

const std::string& ConsoleRows::Address(int row, int col) {
  if (!addresses_) addresses_ = std::make_unique<std::string[]>(kScreenRows * kScreenCols);
  std::string& address = addresses_[static_cast<size_t>(row * kScreenCols + col)];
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
