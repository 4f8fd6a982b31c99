// The two places one shown text's pieces go as ShowText (door_output.cpp)
// reads them: the bytes for the caller and the runs for the local screen,
// each handed on in one piece when the text is done or before anything
// else may write, ask or read. For the door's output only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "doorkit/door_port.h"
#include "doorkit/door_state.h"
#include "driver/local_screen.h"
#include "platform/short_copy.h"

namespace kv {

inline bool RemoteMode() { return gDoor.BaudRate != 1; }

// Writes to the local screen (and the transcript) without a copy.
void ShowLocal(std::string_view text);
// Writes runs to the local screen (and the transcript) in one call.
void ShowLocalRuns(const WinRun* runs, size_t count);
// Writes a line in its writer's form and a CR LF (WinWriteLine).
void ShowLocalLine(std::string_view line, size_t shown, int endAttr, WinLineRuns toRuns);

// What one ShowText sends the caller, handed to the port in one piece: its
// ordinary characters and colour sequences, in order. They are written in
// place (a line of a display file takes nine pieces or more: an append for
// each would cost more than the bytes): while a display is gathered,
// straight into the gathered bytes (door_port.h); otherwise into a buffer
// made large enough for most texts at the start and kept, at its largest
// size, for the next text (a text shown from inside a macro of another
// makes its own), whose written part is sent.
extern std::string gRemoteTextBuffer;
extern int gRemoteTextsAlive;  // RemoteTexts alive: the first one has gRemoteTextBuffer

struct RemoteText {
  std::string own;
  std::string& bytes;  // when not gathered
  char* begin;         // written from begin up to at, room up to room
  char* at;
  char* room;
  const bool on = RemoteMode();  // nothing is kept in local mode
  bool gathered = false;

  explicit RemoteText(size_t size) : bytes(gRemoteTextsAlive++ == 0 ? gRemoteTextBuffer : own) {
    if (char* into = RemoteGatherRoom(size)) {
      gathered = true;
      begin = at = into;
      room = into + size;
      return;
    }
    if (on && bytes.size() < size) bytes.resize(size);
    begin = at = bytes.data();
    room = on ? at + bytes.size() : at;  // in local mode every piece is refused
  }
  // Goes on in gathered room a text has written from begin up to at.
  RemoteText(char* from, char* to, char* end)
      : bytes(gRemoteTextsAlive++ == 0 ? gRemoteTextBuffer : own), begin(from), at(to), room(end), gathered(true) {}
  ~RemoteText() { --gRemoteTextsAlive; }
  RemoteText(const RemoteText&) = delete;
  RemoteText& operator=(const RemoteText&) = delete;
  void Characters(std::string_view run) { Put(run); }
  void Sequence(std::string_view sequence) { Put(sequence); }
  [[gnu::always_inline]] void Put(std::string_view piece) {
    if (piece.empty()) return;
    if (piece.size() > static_cast<size_t>(room - at)) {
      if (!on) return;
      Grow(piece.size());
    }
    ShortCopy(at, piece.data(), piece.size());
    at += piece.size();
  }
  // Sends what is written; anything may write to the caller after it.
  void Send() {
    if (at == begin) return;
    if (gathered) {
      RemoteGathered(at);
      begin = at = room = nullptr;  // room is asked for again when needed
      return;
    }
    RemoteWrite(std::string_view(begin, static_cast<size_t>(at - begin)));
    at = begin;
  }

 private:
  [[gnu::noinline]] void Grow(size_t more) {
    if (gathered) {
      if (at != begin) RemoteGathered(at);
      const size_t size = std::max<size_t>(more, 256);
      if (char* into = RemoteGatherRoom(size)) {
        begin = at = into;
        room = into + size;
        return;
      }
      // Gathering ended (the line was given up): the rest in the buffer.
      gathered = false;
      begin = at = room = bytes.data();
    }
    const size_t written = static_cast<size_t>(at - begin);
    bytes.resize(std::max(2 * bytes.size(), written + more));
    begin = bytes.data();
    at = begin + written;
    room = begin + bytes.size();
  }
};

// Runs in order, in an array with room for them: a colour that nothing
// was shown in yet is the colour of the run that comes next.
struct RunList {
  WinRun* runs;
  size_t count = 0;

  void Colour(int attr) {
    if (count > 0 && runs[count - 1].text.empty()) {
      runs[count - 1].attr = attr;  // a colour nothing was shown in
    } else {
      runs[count++] = WinRun{{}, attr};
    }
  }
  // The run must stay as it is until the runs are written.
  void Characters(std::string_view run) {
    if (run.empty()) return;
    if (count > 0 && runs[count - 1].text.empty()) {
      runs[count - 1].text = run;  // in the colour just set
    } else {
      runs[count++] = WinRun{run, kWinAttrAsIs};
    }
  }
};

// What one ShowText shows on the local screen: its runs of characters and
// its colours, written in one call (a display line is four colours and
// four runs). A run keeps the colour the window has when it comes (an
// ANSI sequence in the text before it may have changed it). Written before
// anything else may show, ask or read the screen (a macro, a caller's
// text), when the runs are full and when the text is done.
class LocalText {
 public:
  LocalText() {}  // the runs are written before they are read
  ~LocalText() { Write(); }
  LocalText(const LocalText&) = delete;
  LocalText& operator=(const LocalText&) = delete;

  void Colour(int attr) {
    if (list_.count == kRuns) Write();
    list_.Colour(attr);
  }
  // The run must stay as it is until the next Write.
  void Characters(std::string_view run) {
    if (list_.count == kRuns) Write();
    list_.Characters(run);
  }
  void Write() {
    if (list_.count == 0) return;
    ShowLocalRuns(runs_, list_.count);
    list_.count = 0;
  }

 private:
  static constexpr size_t kRuns = 16;
  union {
    WinRun runs_[kRuns];
  };
  RunList list_{runs_};
};

}  // namespace kv
