// The local console on a Linux terminal, through ncursesw: paints the video
// page (code page 437 glyphs as Unicode, PC attributes as colours), decodes
// the terminal's keys into the door's one-character and extended keys, and
// waits for the keyboard or the serial port in poll().
//
// Looking for a key costs no system call while none has come: the terminal
// raises SIGIO when it receives bytes, and only then is it read. A display
// file asks for a key after every line, so a key typed during it is still
// taken at the next line, for nothing while nobody types.
//
// A row that changed nearly whole (a display's page at its prompt) is
// written to the terminal by the console itself, curses told what it now
// shows (console_rows.h); curses paints the rest.
//
// Without a terminal (a BBS that starts the door with no console) every
// routine here leaves the terminal alone and no key ever arrives.
#include "platform/console_curses.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <deque>
#include <string>

#include "platform/console_rows.h"
#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

namespace {

// PC colour number (black, blue, green, cyan, red, magenta, brown, grey) as
// a curses colour.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct Console {
  SCREEN* screen = nullptr;  // kept after close, so the console can be opened again
  bool open = false;
  bool colours = false;
  bool brightColours = false;  // foregrounds 8-15 have colours of their own
  bool painted = false;        // `shown` holds what the terminal shows
  bool closeAtExit = false;    // ConsoleClose is registered with atexit
  bool unicode = false;        // the locale encodes UTF-8: glyphs as Unicode
  bool hungUp = false;         // the terminal went away: neither painted nor read
  bool prepared = false;       // the screen has its modes and colours
  VideoPage shown;
  ConsoleRows rows;                  // rows written straight to the terminal
  cchar_t cells[256];                // a blank cell in each PC attribute (Unicode)
  std::deque<std::string> pending;  // keys decoded, not yet taken
  KeyDecoder decoder;                // bytes of a key not yet complete
};

Console gConsole;
volatile std::sig_atomic_t gHangUpSignal = 0;
// Set by SIGIO when the terminal has received bytes since the last look;
// set from the start, so that the first look reads.
volatile std::sig_atomic_t gInputSignal = 1;
// The terminal raises SIGIO for this program (else every look reads).
bool gInputSignalled = false;
struct sigaction gPreviousInputAction;

// SIGHUP and SIGTERM are the board saying the call is over: the door ends
// it through its own steps (the drop file is written back). SIGINT and
// SIGQUIT end the program at once, the terminal given back first.
const int kRestoredSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
struct sigaction gPreviousActions[4];

// A signal that ends the program gives the terminal back first, then ends
// the program as that signal would have.
void StopInputSignal();

void OnFatalSignal(int signo) {
  if (gConsole.open) {
    StopInputSignal();
    endwin();
  }
  std::signal(signo, SIG_DFL);
  std::raise(signo);
}

// The terminal hung up: noted, so that the door ends the call through its
// own steps (the wait in poll() is cut short by the signal).
void OnHangUp(int) { gHangUpSignal = 1; }

void OnInput(int) { gInputSignal = 1; }

// Asks the terminal for SIGIO on input. The flag belongs to the terminal's
// open file, which the shell that started the door shares: it is taken
// off again whenever the console is given back.
void StartInputSignal() {
  gInputSignal = 1;
  struct sigaction action {};
  action.sa_handler = OnInput;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGIO, &action, &gPreviousInputAction);
  const int flags = fcntl(STDIN_FILENO, F_GETFL);
  gInputSignalled = flags != -1 && fcntl(STDIN_FILENO, F_SETOWN, getpid()) == 0 &&
                    fcntl(STDIN_FILENO, F_SETFL, flags | O_ASYNC) == 0;
  if (!gInputSignalled) sigaction(SIGIO, &gPreviousInputAction, nullptr);
}

// Safe in a signal handler.
void StopInputSignal() {
  if (!gInputSignalled) return;
  const int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (flags != -1) fcntl(STDIN_FILENO, F_SETFL, flags & ~O_ASYNC);
  sigaction(SIGIO, &gPreviousInputAction, nullptr);
  gInputSignalled = false;
}

void InstallSignalHandlers() {
  for (int i = 0; i < 4; ++i) {
    struct sigaction action {};
    const bool hangUp = kRestoredSignals[i] == SIGHUP || kRestoredSignals[i] == SIGTERM;
    action.sa_handler = hangUp ? OnHangUp : OnFatalSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kRestoredSignals[i], &action, &gPreviousActions[i]);
  }
}

void RestoreSignalHandlers() {
  for (int i = 0; i < 4; ++i) sigaction(kRestoredSignals[i], &gPreviousActions[i], nullptr);
}

// One colour pair per foreground and background; pair 0 (black on black)
// is the terminal's default pair, set by assume_default_colors.
void SetUpColours() {
  gConsole.colours = has_colors() && start_color() == OK;
  if (!gConsole.colours) return;
  gConsole.brightColours = COLORS >= 16 && COLOR_PAIRS >= 128;
  if (!gConsole.brightColours && COLOR_PAIRS < 64) {
    gConsole.colours = false;
    return;
  }
  assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  const int foregrounds = gConsole.brightColours ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      int pair = bg * foregrounds + fg;
      if (pair == 0) continue;
      short colour = static_cast<short>(kPcToCurses[fg & 7] + (fg >= 8 ? 8 : 0));
      init_pair(static_cast<short>(pair), colour, kPcToCurses[bg]);
    }
  }
}

// The curses rendition of a PC attribute: colour pair and video attributes.
void Rendition(uint8_t attr, attr_t& attrs, short& pair) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  attrs = (attr & 0x80) ? A_BLINK : A_NORMAL;
  if (!gConsole.colours) {
    pair = 0;
    if (fg & 0x08) attrs |= A_BOLD;
    if (bg != 0 && (fg & 7) != 7) attrs |= A_REVERSE;
    return;
  }
  if (gConsole.brightColours) {
    pair = static_cast<short>(bg * 16 + fg);
  } else {
    pair = static_cast<short>(bg * 8 + (fg & 7));
    if (fg & 0x08) attrs |= A_BOLD;
  }
}

// True when the program's characters are UTF-8: the locale the terminal
// gave, or else one of the UTF-8 locales a Linux machine normally has (a
// BBS that starts its doors from a service often sets no locale at all).
bool UseUtf8Locale() {
  auto utf8 = [] { return std::string(nl_langinfo(CODESET)) == "UTF-8"; };
  std::setlocale(LC_ALL, "");
  if (utf8()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && utf8()) return true;
  }
  std::setlocale(LC_CTYPE, "");
  return false;
}

// A cell without Unicode: the terminal's line drawing for lines, corners
// and blocks, an ASCII stand-in for every other character.
chtype NarrowGlyph(const VideoCell& cell) {
  attr_t attrs;
  short pair;
  Rendition(cell.attr, attrs, pair);
  char line = Cp437LineDrawing(cell.ch);
  chtype glyph = line != 0 ? NCURSES_ACS(line) : static_cast<chtype>(Cp437Ascii(cell.ch));
  return glyph | attrs | static_cast<chtype>(COLOR_PAIR(pair));
}

// Each attribute's cell is made by setcchar once; a glyph is that cell
// with its character put in.
void PrepareWideCells() {
  for (int attr = 0; attr < 256; ++attr) {
    attr_t attrs;
    short pair;
    Rendition(static_cast<uint8_t>(attr), attrs, pair);
    setcchar(&gConsole.cells[attr], L" ", attrs, pair, nullptr);
  }
}

cchar_t WideGlyph(const VideoCell& cell) {
  cchar_t glyph = gConsole.cells[cell.attr];
  glyph.chars[0] = static_cast<wchar_t>(Cp437ToUnicode(cell.ch));
  return glyph;
}

// Puts cells [from, to) of a row in place, in one call. Unlike adding
// them one by one, this neither moves the cursor nor wraps, so the
// bottom-right cell is drawn like any other.
void PaintRun(int row, int from, int to) {
  const int count = to - from;
  const VideoRow& cells = gVideo.Row(row);
  if (gConsole.unicode) {
    cchar_t glyphs[kScreenCols];
    for (int c = from; c < to; ++c) glyphs[c - from] = WideGlyph(cells[c]);
    mvadd_wchnstr(row, from, glyphs, count);
  } else {
    chtype glyphs[kScreenCols];
    for (int c = from; c < to; ++c) glyphs[c - from] = NarrowGlyph(cells[c]);
    mvaddchnstr(row, from, glyphs, count);
  }
}

bool SameCell(const VideoCell& a, const VideoCell& b) { return a.ch == b.ch && a.attr == b.attr; }

// Fills the whole curses screen with the page's blank cell in one go, so
// that a screen painted afresh puts only its other cells one by one. The
// background goes back to plain at once: it would otherwise colour what is
// added later.
void EraseToBlank() {
  const VideoCell blank;
  if (gConsole.unicode) {
    const cchar_t glyph = WideGlyph(blank);
    wbkgrndset(stdscr, &glyph);
    werase(stdscr);
    cchar_t plain;
    setcchar(&plain, L" ", A_NORMAL, 0, nullptr);
    wbkgrndset(stdscr, &plain);
  } else {
    wbkgdset(stdscr, NarrowGlyph(blank));
    werase(stdscr);
    wbkgdset(stdscr, ' ');
  }
}

// Takes, without waiting, what the terminal has sent and turns it into
// keys; a lone Esc or an unfinished sequence is settled once it has waited
// long enough.
void ReadTerminal() {
  if (gInputSignalled && gInputSignal == 0 && gConsole.decoder.held.empty()) return;
  // Cleared before reading: bytes that come in after the last read raise
  // it again.
  gInputSignal = 0;
  char buffer[256];
  for (;;) {
    struct pollfd ready {STDIN_FILENO, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) break;
    ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    FeedKeyBytes(gConsole.decoder, std::string(buffer, static_cast<size_t>(got)),
                 MonotonicSeconds(), gConsole.pending);
  }
  ExpireKeyBytes(gConsole.decoder, MonotonicSeconds(), gConsole.pending);
}

// A terminal that changed its size is repainted whole.
void FollowResize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return;
  if (size.ws_row == LINES && size.ws_col == COLS) return;
  resizeterm(size.ws_row, size.ws_col);
  gConsole.painted = false;
}

// True when this machine describes the terminal type (nullptr: TERM's).
// Asked before newterm, which leaves its half-made screen behind when the
// type is unknown.
bool TerminalKnown(const char* type) {
  int error = 0;
  if (setupterm(type, STDOUT_FILENO, &error) != OK) return false;
  del_curterm(cur_term);
  return true;
}

// The terminal as TERM names it, or, for a type this machine does not know
// (Synchronet gives its doors TERM=pc3, which Debian has only in
// ncurses-term), the plain ANSI terminal every PC terminal program is, then
// the VT100. Nullptr when none of them is known.
SCREEN* OpenTerminal() {
  SCREEN* screen = nullptr;
  for (const char* type : {static_cast<const char*>(nullptr), "ansi", "vt100"}) {
    if (TerminalKnown(type)) screen = newterm(type, stdout, stdin);
    if (screen != nullptr) break;
  }
  if (screen == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "kelvane: the terminal type \"%s\" is not known on this machine, nor ansi or vt100: "
                 "no local console\n", term == nullptr ? "" : term);
  }
  return screen;
}

}  // namespace

void ConsoleOpen() {
  if (gConsole.open) return;
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (terminal && gConsole.screen == nullptr) {
    gConsole.unicode = UseUtf8Locale();
    gConsole.screen = OpenTerminal();
  }
  if (!terminal || gConsole.screen == nullptr) {
    // No console, but the board's SIGHUP and SIGTERM still end the call
    // through the door's own steps.
    static bool heard = false;
    if (!heard) InstallSignalHandlers();
    heard = true;
    return;
  }
  if (!gConsole.prepared) {
    gConsole.prepared = true;
    set_term(gConsole.screen);
    // The keys are read here, not by curses: a key waiting must not make
    // curses stop painting half-way (nor cost a poll every few rows).
    typeahead(-1);
    raw();  // Ctrl-C, Ctrl-S and the like are keys for the door
    noecho();
    nonl();
    keypad(stdscr, TRUE);  // the keys are read and decoded here, not by curses
    SetUpColours();
    PrepareWideCells();
    if (gConsole.unicode && gConsole.colours) gConsole.rows.Prepare(Rendition);
    // Until a screen has been given back once, curses writes to the
    // terminal at every cursor move (a write per row painted). Giving it
    // back before the first paint, which takes it again, makes every paint
    // a single write.
    endwin();
  } else {
    reset_prog_mode();  // back from a shell: take the terminal again
  }
  gConsole.open = true;
  gConsole.painted = false;
  InstallSignalHandlers();
  StartInputSignal();
  if (!gConsole.closeAtExit) gConsole.closeAtExit = std::atexit(ConsoleClose) == 0;
  ConsolePaint();
}

void ConsoleClose() {
  if (!gConsole.open) return;
  ConsolePaint();  // the last words reach the screen before it is given back
  gConsole.open = false;
  StopInputSignal();
  endwin();
  RestoreSignalHandlers();
}

bool ConsoleHasTerminal() { return gConsole.open; }

bool ConsoleWipesAtClose() {
  if (gConsole.screen == nullptr) return false;
  const char* leave = tigetstr(const_cast<char*>("rmcup"));
  return leave != nullptr && leave != reinterpret_cast<char*>(-1) && *leave != '\0';
}

bool ConsoleHungUp() {
  if (gHangUpSignal != 0) gConsole.hungUp = true;
  return gConsole.hungUp;
}

namespace {

// ConsoleKey once a key may have come: one waiting, or bytes to read. Kept
// apart, so that the look that finds nothing costs no more than its tests.
[[gnu::noinline]] std::string NextConsoleKey() {
  if (!gConsole.pending.empty()) {
    std::string key = gConsole.pending.front();
    gConsole.pending.pop_front();
    return key;
  }
  if (!gConsole.open || ConsoleHungUp()) return "";
  ReadTerminal();
  if (gConsole.pending.empty()) return "";
  std::string key = gConsole.pending.front();
  gConsole.pending.pop_front();
  return key;
}

}  // namespace

std::string ConsoleKey() {
  // Asked once a display line: while no key waits and the terminal is
  // closed, gone, or has raised no input signal since the last read, there
  // is nothing to read.
  const bool quiet = gHangUpSignal == 0 && gInputSignalled && gInputSignal == 0 && gConsole.decoder.held.empty();
  const bool nothing = gConsole.pending.empty() && (!gConsole.open || gConsole.hungUp || quiet);
  return nothing ? std::string() : NextConsoleKey();
}

namespace {

// A changed stretch of a row at least this long is written straight to the
// terminal (ConsoleRows): curses' own update of a coloured row costs some
// 700 instructions a cell, where a few changed cells cost it little.
constexpr int kDirectStretch = 8;

// Writes all of text to the terminal, waiting for room when it is full; a
// terminal that has gone away takes what it takes.
void WriteTerminal(const std::string& text) {
  std::fflush(stdout);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && errno == EAGAIN) {
      struct pollfd room {STDOUT_FILENO, POLLOUT, 0};
      if (poll(&room, 1, -1) < 0 && errno != EINTR) return;
    } else {
      return;
    }
  }
}

// A stretch of a row written straight to the terminal.
struct DirectStretch {
  int row, from, to;
};

// Curses' update is told that the stretches are on the terminal already:
// their cells go from the screen it is about to update to (where
// wnoutrefresh has put them) into its picture of the terminal, and the
// rows are marked unchanged in both (a row marked changed in either is
// compared cell by cell). Then the bytes are written, before the update's.
void WriteDirect(const DirectStretch* stretches, int count, std::string& bytes) {
  for (int i = 0; i < count; ++i) {
    const DirectStretch& s = stretches[i];
    copywin(newscr, curscr, s.row, s.from, s.row, s.from, s.row, s.to - 1, FALSE);
    wtouchln(newscr, s.row, 1, 0);
    wtouchln(curscr, s.row, 1, 0);
  }
  // The terminal is left as curses leaves it after an update, but for the
  // cursor, which curses is told to move from where it cannot know. mvcur
  // writes through the standard output's buffer: sent at once, before the
  // update's bytes.
  gConsole.rows.AppendNormal(bytes);
  WriteTerminal(bytes);
  mvcur(-1, -1, gVideo.cursorRow, gVideo.cursorCol);
  std::fflush(stdout);
}

}  // namespace

void ConsolePaint() {
  if (!gConsole.open || ConsoleHungUp()) return;
  bool changed = false;
  if (!gConsole.painted) {
    EraseToBlank();
    gConsole.shown = VideoPage{};
    clearok(stdscr, TRUE);
    changed = true;
  }
  // Only onto a screen curses has painted since it took the terminal, so
  // that what it believes the screen shows is what it does show, and one
  // that holds the whole page. The bottom row is always curses': its last
  // cell written by hand would scroll a terminal that wraps at once.
  const bool direct = gConsole.painted && gConsole.rows.Ready() && LINES >= kScreenRows && COLS >= kScreenCols;
  DirectStretch stretches[kScreenRows];
  int directRows = 0;
  std::string directBytes;
  for (int r = 0; r < kScreenRows; ++r) {
    const VideoRow& now = gVideo.Row(r);
    const VideoRow& shown = gConsole.shown.Row(r);
    auto differs = [&](int col) { return !SameCell(now[col], shown[col]); };
    if (direct && r < kScreenRows - 1) {
      int first = 0;
      while (first < kScreenCols && !differs(first)) ++first;
      if (first == kScreenCols) continue;
      int last = kScreenCols - 1;
      while (!differs(last)) --last;
      if (last + 1 - first >= kDirectStretch && gConsole.rows.Writable(now, first, last + 1)) {
        if (directRows == 0) directBytes.reserve(8192);
        gConsole.rows.AppendCells(r, first, last + 1, now, directBytes);
        PaintRun(r, first, last + 1);
        stretches[directRows++] = {r, first, last + 1};
        changed = true;
        continue;
      }
    }
    // Each run of cells that differ from what the terminal shows.
    for (int c = 0; c < kScreenCols;) {
      if (!differs(c)) {
        ++c;
        continue;
      }
      int end = c + 1;
      while (end < kScreenCols && differs(end)) ++end;
      PaintRun(r, c, end);
      changed = true;
      c = end;
    }
  }
  if (!gConsole.painted || gVideo.cursorVisible != gConsole.shown.cursorVisible) {
    curs_set(gVideo.cursorVisible ? 1 : 0);
    changed = true;
  }
  if (!gConsole.painted || gVideo.cursorRow != gConsole.shown.cursorRow ||
      gVideo.cursorCol != gConsole.shown.cursorCol) {
    changed = true;
  }
  if (!changed) return;
  move(gVideo.cursorRow, gVideo.cursorCol);
  wnoutrefresh(stdscr);
  if (directRows > 0) WriteDirect(stretches, directRows, directBytes);
  doupdate();
  gConsole.shown = gVideo;
  gConsole.painted = true;
}

void ConsoleBeep(int /*hertz*/, int /*milliseconds*/) {
  if (gConsole.open) beep();
}

void WaitForInput(int portFd, int timeoutMs) {
  ConsolePaint();
  if (!gConsole.pending.empty()) return;
  int wait = timeoutMs < 0 ? 0 : timeoutMs;
  // SIGHUP and SIGTERM are held from the look at the hang-up flag until the wait starts:
  // a hang-up that comes in between cuts the wait short instead of being
  // noticed only when it ends.
  sigset_t hangUp, previous;
  sigemptyset(&hangUp);
  sigaddset(&hangUp, SIGHUP);
  sigaddset(&hangUp, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &hangUp, &previous);
  const bool console = gConsole.open && !ConsoleHungUp();
  if (gConsole.open && !console && portFd < 0) {
    // The console was the only thing to wait on and it has gone: the
    // caller's next look at the carrier ends the call.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return;
  }
  if (console) {
    FollowResize();
    ConsolePaint();
    // A lone Esc or half a key waits only until it is settled.
    int settle = KeyWaitMs(gConsole.decoder, MonotonicSeconds());
    if (settle >= 0) wait = std::min(wait, settle);
  }
  struct pollfd fds[2];
  nfds_t count = 0;
  if (console) fds[count++] = {STDIN_FILENO, POLLIN, 0};
  if (portFd >= 0) fds[count++] = {portFd, POLLIN, 0};
  const struct timespec limit {
    wait / 1000, static_cast<long>(wait % 1000) * 1000000L
  };
  ppoll(fds, count, &limit, &previous);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  // A terminal that has gone away reports it here, again and again, with
  // or without a SIGHUP (a door in a session of its own gets none).
  if (console && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) gConsole.hungUp = true;
}

void SleepMs(int milliseconds) {
  ConsolePaint();
  if (milliseconds <= 0) return;
  struct timespec left {
    milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L
  };
  while (nanosleep(&left, &left) == -1 && errno == EINTR) {
  }
}

}  // namespace kv
