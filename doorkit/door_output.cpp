// Door output: colour codes, macros, line ends, centring, the bell and the
// clear screen, to the caller and to the local screen at once.
#include "doorkit/door_output.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "doorkit/at_codes.h"
#include "doorkit/call_time.h"
#include "doorkit/caller_text.h"
#include "doorkit/centring.h"
#include "doorkit/door_input.h"
#include "doorkit/door_port.h"
#include "doorkit/door_state.h"
#include "doorkit/macros.h"
#include "doorkit/screen_layout.h"
#include "doorkit/shown_text.h"
#include "doorkit/status_line.h"
#include "driver/local_screen.h"
#include "platform/platform.h"
#include "platform/short_copy.h"

namespace kv {

namespace {

// The attribute of a colour pair (foreground 16-31 blinks).
constexpr int LocalAttr(int fg, int bg) {
  const bool blink = fg > 15;
  const int f = (blink ? fg - 16 : fg) & 0x0F;
  const int b = ((bg & 7) + (blink ? 8 : 0)) & 0x0F;
  return b * 16 + f;
}

// The caller's sequence ESC [ bold ; fg ; bg m for a colour pair, with ";5"
// before the m for a blinking foreground and "0;" after the "[" when the
// attributes are to be reset first. Returns its length (at most 15).
constexpr int kAnsiCode[8] = {30, 34, 32, 36, 31, 35, 33, 37};

constexpr size_t ColourBytes(char* seq, int fg, int bg, bool resetFirst) {
  const auto& kCode = kAnsiCode;
  // Foregrounds 16-31 are the blinking forms of 0-15: the caller gets the
  // colour and a blink attribute after it.
  const bool blink = fg > 15;
  if (blink) fg -= 16;
  fg &= 0x0F;
  const int bold = fg > 7 ? 1 : 0;
  if (fg > 7) fg -= 8;
  const int back = kCode[bg & 7] + 10;
  size_t n = 0;
  seq[n++] = '\x1b';
  seq[n++] = '[';
  if (resetFirst) {
    seq[n++] = '0';
    seq[n++] = ';';
  }
  seq[n++] = static_cast<char>('0' + bold);
  seq[n++] = ';';
  seq[n++] = static_cast<char>('0' + kCode[fg] / 10);
  seq[n++] = static_cast<char>('0' + kCode[fg] % 10);
  seq[n++] = ';';
  seq[n++] = static_cast<char>('0' + back / 10);
  seq[n++] = static_cast<char>('0' + back % 10);
  if (blink) {
    seq[n++] = ';';
    seq[n++] = '5';
  }
  seq[n++] = 'm';
  return n;
}

// The sequences of every pair, built once: a display file has a colour
// code or more on each line.
struct ColourEntry {
  char bytes[15] = {};
  uint8_t size = 0;
};

// Built by the compiler: a look-up costs no test of whether it is made yet.
constexpr std::array<ColourEntry, 2 * 32 * 8> kColourTable = [] {
  std::array<ColourEntry, 2 * 32 * 8> table{};
  for (int reset = 0; reset < 2; ++reset) {
    for (int f = 0; f < 32; ++f) {
      for (int b = 0; b < 8; ++b) {
        ColourEntry& e = table[static_cast<size_t>((reset * 32 + f) * 8 + b)];
        e.size = static_cast<uint8_t>(ColourBytes(e.bytes, f, b, reset == 1));
      }
    }
  }
  return table;
}();

std::string_view ColourSequence(int fg, int bg, bool resetFirst) {
  const auto& kTable = kColourTable;
  // The same cases ColourBytes tells apart: blinking or not, the low four
  // bits of the colour, the low three of the background.
  const int f = fg > 15 ? 16 + ((fg - 16) & 0x0F) : fg & 0x0F;
  const ColourEntry& e = kTable[static_cast<size_t>(((resetFirst ? 32 : 0) + f) * 8 + (bg & 7))];
  return {e.bytes, e.size};
}

// What a colour code changes for the caller, read from gDoor and kept
// there again: a loop over a line's codes keeps it in a local meanwhile.
struct CallerColours {
  bool ansi;
  int blinkSent;
  int fg, bg;

  static CallerColours Now() { return {gDoor.AnsiOn != 0, gDoor.BlinkSent, gDoor.CurrentFg, gDoor.CurrentBg}; }
  void Keep() const {
    gDoor.BlinkSent = blinkSent;
    gDoor.CurrentFg = fg;
    gDoor.CurrentBg = bg;
  }
  // The caller's sequence for a colour pair (nothing for a caller without
  // ANSI). A bold colour's sequence starts with 1 and so keeps the
  // terminal blinking: after a blinking colour the attributes are reset
  // first.
  std::string_view Bytes(int f, int b) const {
    if (!ansi) return {};
    const bool bold = f <= 15 && (f & 0x0F) > 7;
    return ColourSequence(f, b, blinkSent == 1 && bold);
  }
  // The pair made current, its sequence sent.
  void Take(int f, int b) {
    if (ansi) blinkSent = f > 15 ? 1 : 0;
    fg = f;
    bg = b;
  }
};

// Makes a colour pair current for the caller and gives its sequence.
std::string_view CallerColour(int fg, int bg) {
  CallerColours colours = CallerColours::Now();
  const std::string_view sequence = colours.Bytes(fg, bg);
  colours.Take(fg, bg);
  colours.Keep();
  return sequence;
}

// The same, the pair made current on the local screen too.
std::string_view NoteColour(int fg, int bg) {
  SetLocalColour(fg, bg);
  return CallerColour(fg, bg);
}

// Puts the centring spaces in front of text and clears CentreColumn.
void ApplyCentring(std::string& text) {
  if (gDoor.CentreColumn == 0) return;
  int spaces = std::max(0, gDoor.CentreColumn - LocalColumn());
  text.insert(0, static_cast<size_t>(spaces), ' ');
  gDoor.CentreColumn = 0;
}

// Acts on one code of a shown text other than a colour (ShowTextAndEnd
// does those, the most of them, itself): a blink, inverse or normal code,
// or a macro.
void ShowCode(const AtPiece& piece, RemoteText& remote, LocalText& local) {
  // Blink, inverse and normal go to ANSI callers only (not to AVATAR
  // ones); the local colour changes whatever the caller has.
  const bool ansi = gDoor.AnsiOn == 1;
  switch (piece.kind) {
    case AtKind::kBlink:
      if (ansi) remote.Sequence("\x1b[5m");
      if (ansi) gDoor.BlinkSent = 1;
      local.Colour(LocalAttr(gDoor.CurrentFg + 16, gDoor.CurrentBg));
      break;
    case AtKind::kInverse:
      if (ansi) remote.Sequence("\x1b[7m");
      local.Colour(LocalAttr(gDoor.CurrentBg, gDoor.CurrentFg & 7));
      break;
    case AtKind::kNormal:
      if (ansi) remote.Sequence("\x1b[0m");
      if (ansi) gDoor.BlinkSent = 0;
      local.Colour(LocalAttr(gDoor.CurrentFg, gDoor.CurrentBg));
      break;
    case AtKind::kMacro: {
      // A macro may print, ask or clear the screen itself: what came
      // before it goes to both screens first. It may also bring a caller's
      // field (a name, a city): its control bytes are made harmless too.
      remote.Send();
      local.Write();
      const std::string expansion = HarmlessText(MacroText(std::string(piece.text)));
      SendRemote(expansion);
      ShowLocal(expansion);
      break;
    }
    default:
      break;  // a doubled or lone "@" shows nothing
  }
}

}  // namespace

void LocalWrite(std::string& text, int lineEnd) {
  if (lineEnd == 1) text += "\r\n";
  ShowLocal(text);
}

void LocalWrite(const std::string& text, int lineEnd) {
  ShowLocal(text);
  if (lineEnd == 1) ShowLocal("\r\n");
}

void SetLocalColour(int fg, int bg) { WinSetAttr(gDoor.Window, LocalAttr(fg, bg)); }

void LocalLocate(int row, int column) { WinLocate(gDoor.Window, row, column); }

int LocalColumn() {
  int row = 1, column = 1;
  WinGetCursor(gDoor.Window, row, column);
  return column;
}

std::string AnsiColour(int fg, int bg) { return std::string(ColourSequence(fg, bg, false)); }

void SelectColour(std::string& sequence, int fg, int bg) {
  if (fg == -5) return;
  sequence.assign(NoteColour(fg, bg));
}

void SendRemote(const std::string& text) {
  if (RemoteMode()) RemoteWrite(text);
}

namespace {

const std::string kLineEnd = "\r\n";

// A line end that LineCount does not count: the count is only started
// again when it has passed the page.
void CountLineEndUncounted() {
  if (gDoor.LineCount - 1 > kCallRows) gDoor.LineCount = 1;
}

// The caller's bytes of the ordinary text and colour codes from i on, up
// to the first other piece or the first piece that does not fit the room
// left (full is set then: the rare way through RemoteText, which may send
// a piece and wait for the line, is for the caller to take): where that
// begins. Where the bytes stand is kept in a local meanwhile, not in the
// object, which a write of a byte could change for all the compiler
// knows: it stays in a register. shown counts the bytes of ordinary text,
// attr is set to the last colour's local attribute.
[[gnu::always_inline]] inline size_t RemotePlainPieces(std::string_view text, size_t i, RemoteText& remote,
                                                       bool& full, size_t& shown, int& attr) {
  char* at = remote.at;
  char* const room = remote.room;
  const bool on = remote.on;  // in local mode nothing is kept, and nothing refused
  CallerColours colours = CallerColours::Now();
  auto put = [&](std::string_view piece) {
    if (piece.size() > static_cast<size_t>(room - at)) {
      full = on;
      return !on;
    }
    ShortCopy(at, piece.data(), piece.size());
    at += piece.size();
    return true;
  };
  i = at_codes::WalkPlainPieces(
      text.data(), i, text.size(),
      [&](std::string_view run) {
        if (!put(run)) return false;
        shown += run.size();
        return true;
      },
      [&](int bg, int fg) {
        if (!put(colours.Bytes(fg, bg))) return false;
        colours.Take(fg, bg);
        attr = LocalAttr(fg, bg);
        return true;
      });
  colours.Keep();
  remote.at = at;
  return i;
}

// The room a display line of n bytes asks for: its caller's bytes at the
// most (a colour code of two bytes or more becomes a sequence of at most
// 15), the line end, and 16 bytes more, which the stores 16 bytes at a
// time below may write past the last piece.
constexpr size_t LineRoom(size_t n) { return 8 * n + 32; }

// A display line of at most kWinLineBytes copied with the zeros after it
// that RemoteLinePieces reads (at_codes::kPadding).
struct PaddedLine {
  char bytes[kWinLineBytes + at_codes::kPadding];
  explicit PaddedLine(std::string_view text) {
    std::memcpy(bytes, text.data(), text.size());
    std::memset(bytes + text.size(), 0, at_codes::kPadding);
  }
  std::string_view Line(size_t n) const { return {bytes, n}; }
};

// RemotePlainPieces for a display line of ordinary text and colour codes
// in a padded copy (at_codes::kPadding), its caller's bytes written from
// `to` on with LineRoom of its size there: every piece fits, so none is
// tested; each is stored 16 bytes at a time. Returns where the first other
// piece begins, n when there is none, and `to` where the bytes end.
size_t RemoteLinePieces(const char* padded, size_t n, char*& to, size_t& shown, int& attr) {
  char* at = to;
  CallerColours colours = CallerColours::Now();
  const auto& kTable = kColourTable;
  const size_t stop = at_codes::WalkPlainPieces<true>(
      padded, 0, n,
      [&](std::string_view run) {
        for (size_t k = 0; k < run.size(); k += 16) __builtin_memcpy(at + k, run.data() + k, 16);
        at += run.size();
        shown += run.size();
        return true;
      },
      [&](int bg, int fg) {
        if (colours.ansi) {
          // ColourSequence's entry for a code's colours (0-15 on 0-15),
          // stored whole.
          const bool resetFirst = colours.blinkSent == 1 && fg > 7;
          const ColourEntry& e = kTable[static_cast<size_t>(((resetFirst ? 32 : 0) + fg) * 8 + (bg & 7))];
          static_assert(sizeof(ColourEntry) == 16 && offsetof(ColourEntry, bytes) == 0, "an entry is 16 bytes");
          __builtin_memcpy(at, &e, 16);
          at += e.size;
        }
        colours.Take(fg, bg);
        attr = LocalAttr(fg, bg);
        return true;
      });
  colours.Keep();
  to = at;
  return stop;
}

// The local runs of ordinary text and colour codes, added to runs (a
// LocalText, or a RunList that has room for them).
template <class Runs>
void AddLocalPlainRuns(std::string_view text, Runs& runs) {
  at_codes::WalkPlainPieces(
      text.data(), 0, text.size(),
      [&](std::string_view run) {
        runs.Characters(run);
        return true;
      },
      [&](int bg, int fg) {
        runs.Colour(LocalAttr(fg, bg));
        return true;
      });
}

// The runs of a display line of ordinary text and colour codes only, for
// the local screen to make when it writes the line (WinWriteLine).
size_t LocalLineRuns(std::string_view line, WinRun* runs) {
  RunList list{runs};
  AddLocalPlainRuns(line, list);
  return list.count;
}

// From i on, what ShowTextAndEnd does with the two pieces every display
// line is made of (ordinary text, read by the reader's rules up to the
// next code, and a colour code), up to the first other piece: where that
// begins.
size_t ShowPlainPieces(std::string_view text, size_t i, RemoteText& remote, LocalText& local) {
  while (i < text.size()) {
    bool full = false;
    size_t shown = 0;
    int attr = kWinAttrAsIs;
    const size_t stop = RemotePlainPieces(text, i, remote, full, shown, attr);
    AddLocalPlainRuns(text.substr(i, stop - i), local);
    i = stop;
    if (!full) break;
    // A piece that did not fit, through the objects: they make room,
    // which may send a piece, wait for the line and even end the call,
    // when the runs so far are the local text's to write.
    AtCodeReader reader(text, i);
    AtPiece piece;
    reader.Next(piece);
    if (piece.kind == AtKind::kText) {
      remote.Characters(piece.text);
      local.Characters(piece.text);
    } else {
      remote.Sequence(CallerColour(piece.fg, piece.bg));
      local.Colour(LocalAttr(piece.fg, piece.bg));
    }
    i = piece.end;
  }
  return i;
}

// What ShowTextAndEnd does from i on, with what the text has brought so
// far in remote and local.
size_t ShowRest(std::string_view text, size_t i, bool line, RemoteText& remote, LocalText& local) {
  const size_t n = text.size();
  while (i < n) {
    i = ShowPlainPieces(text, i, remote, local);
    if (i == n) break;
    AtCodeReader reader(text, i);
    AtPiece piece;
    reader.Next(piece);
    i = piece.end;
    if (piece.kind == AtKind::kCallerText) {
      // A caller's own text: shown as it reads, nothing in it interpreted.
      local.Write();
      const std::string harmless = HarmlessText(std::string(piece.text));
      remote.Characters(harmless);
      if (!harmless.empty()) ShowLocal(harmless);
    } else if (line && piece.kind == AtKind::kMacro && IsPauseMacro(piece.text)) {
      remote.Send();
      local.Write();
      return piece.begin;
    } else {
      ShowCode(piece, remote, local);
    }
  }
  if (line) {
    remote.Sequence(kLineEnd);
    local.Characters(kLineEnd);
    CountLineEndUncounted();
  }
  local.Write();
  remote.Send();
  return std::string_view::npos;
}

// A display line of at most kWinLineBytes while a display is gathered,
// its caller's bytes written into the gathered room from room on (of
// LineRoom of its size): most lines are ordinary text and colour codes
// only, whose local runs are made only when the line is written into the
// page (WinWriteLine). A line with any other piece goes on from there as
// any other text, in the same room.
size_t ShowGatheredLine(std::string_view text, char* room) {
  const size_t n = text.size();
  const PaddedLine padded(text);
  char* at = room;
  size_t shown = 0;
  int attr = kWinAttrAsIs;
  const size_t i = RemoteLinePieces(padded.bytes, n, at, shown, attr);
  if (i == n) {
    at[0] = '\r';
    at[1] = '\n';
    ShowLocalLine(padded.Line(n), shown, attr, LocalLineRuns);
    CountLineEndUncounted();
    RemoteGathered(at + 2);
    return std::string_view::npos;
  }
  RemoteText remote(room, at, room + LineRoom(n));
  LocalText local;
  AddLocalPlainRuns(text.substr(0, i), local);
  return ShowRest(text, i, true, remote, local);
}

// ShowText, with the line end of LineEndUncounted after it when line is
// set; a line stops before its first pause macro (see ShowLine).
size_t ShowTextAndEnd(std::string_view text, bool line) {
  if (line) {
    StatusLineInDisplay();
  } else {
    StatusLine();
  }
  const size_t n = text.size();
  const bool displayLine = line && n <= kWinLineBytes;
  if (displayLine) {
    if (char* room = RemoteGatherRoom(LineRoom(n))) return ShowGatheredLine(text, room);
  }
  // Room for the colour sequences; a display line's for the most it can be.
  RemoteText remote(displayLine ? LineRoom(n) : n + n / 2 + 16);
  LocalText local;
  size_t i = 0;
  if (displayLine) {
    // A display line not gathered, as ShowGatheredLine shows it, the
    // caller's bytes in the text's own room (of LineRoom: it was made so),
    // none in local mode.
    size_t shown = 0;
    int attr = kWinAttrAsIs;
    const PaddedLine padded(text);
    if (remote.on) {
      i = RemoteLinePieces(padded.bytes, n, remote.at, shown, attr);
    } else {
      bool full = false;
      i = RemotePlainPieces(text, 0, remote, full, shown, attr);
    }
    if (i == n) {
      remote.Sequence(kLineEnd);
      ShowLocalLine(padded.Line(n), shown, attr, LocalLineRuns);
      CountLineEndUncounted();
      remote.Send();
      return std::string_view::npos;
    }
    AddLocalPlainRuns(text.substr(0, i), local);  // the rest as any other text's
  }
  return ShowRest(text, i, line, remote, local);
}

}  // namespace

void ShowText(std::string_view text) { ShowTextAndEnd(text, false); }

size_t ShowLine(std::string_view text) { return ShowTextAndEnd(text, true); }

void DoorPrint(std::string text, int beep, int lineEnds, int colour) {
  std::string seq;
  SelectColour(seq, colour, gDoor.CurrentBg);
  SendRemote(seq);
  ApplyCentring(text);
  NoteTimeLeft();
  ShowText(text);
  if (beep == 1) Beep();
  if (lineEnds > 0) NewLines(lineEnds);
}

void DoorPrintPlain(std::string text, int lineEnds) {
  ApplyCentring(text);
  ShowTextAndPauses(text);
  if (lineEnds > 0) NewLines(lineEnds);
}

void NewLines(int n) {
  if (gDoor.LineCount > kCallRows) gDoor.LineCount = 0;
  if (n <= 0) return;
  if (n == 1) {
    ShowLocal(kLineEnd);
    RemoteWrite(kLineEnd);
  } else {
    std::string ends;
    for (int i = 0; i < n; ++i) ends += kLineEnd;
    ShowLocal(ends);
    RemoteWrite(ends);  // the n line ends in one piece
  }
  gDoor.LineCount += n;
}

void LineEndUncounted() {
  ShowLocal(kLineEnd);
  RemoteWrite(kLineEnd);
  CountLineEndUncounted();
}

void ResetLineCount() { gDoor.LineCount = 0; }

void ShowLines(const std::vector<std::string>& lines, int centre, int count) {
  int last = std::min<int>(count, static_cast<int>(lines.size()));
  for (int i = 0; i < last; ++i) {
    std::string line = lines[static_cast<size_t>(i)];
    if (centre == 1) {
      CentreText(line);
      ApplyCentring(line);
    }
    ShowText(line);
    std::string key = ConsoleKey();
    if (key.empty()) key = CallerKey();
    if (key == " " || key == "\x0b" || key == "\x18") return;
    NewLines(1);
  }
}

void Beep() {
  if (gCaller.PageBell == -1) {
    ConsoleBeep(311, 60);
    ConsoleBeep(117, 60);
  }
  SendRemote("\x07");
}

void ClearScreen() {
  gDoor.Window = 1;
  gDoor.LineCount = 0;
  std::string seq;
  SelectColour(seq, gDoor.CurrentFg, gDoor.CurrentBg);
  WinClear(1);
  // xterm-style clients do not clear on a form feed: an ANSI caller gets
  // the ANSI clear and home instead.
  SendRemote(gDoor.AnsiOn != 0 ? "\x1b[2J\x1b[H" : "\x0c");
  StatusLine();
}

}  // namespace kv
