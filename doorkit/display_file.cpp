// Display files: a text file shown to the caller with colour codes and
// macros, paged every 24 lines.
#include <string>
#include <string_view>

#include "doorkit/call_guard.h"
#include "doorkit/door_output.h"
#include "doorkit/door_port.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/macros.h"
#include "driver/local_screen.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kv {

namespace {

bool StopKey(const std::string& key) { return key == " " || key == "\x0b" || key == "\x18"; }

// The caller's bytes gathered while the file is shown (door_port.h), and
// sent before the door waits for a key or leaves the display.
class Gathering {
 public:
  Gathering() { GatherRemote(true); }
  ~Gathering() { GatherRemote(false); }
  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;

  // Sends what is gathered and gathers nothing while the door waits.
  void Pause() {
    GatherRemote(false);
    RemoteFlush();
  }
  void Resume() { GatherRemote(true); }
};

}  // namespace

void ShowFile(const std::string& name, int paging, int pressAtEnd, const std::string& moreKeys) {
  if (FileExists(name) != -1) {
    DoorPrint(gDoor.FileNotFoundText.empty() ? "File not found - Please report to sysop!"
                                             : gDoor.FileNotFoundText,
              1, 1, 12);
  } else {
    TextInput file;
    file.Open(name);
    WinShowCursor(true);
    int counter = 0;
    bool stop = false;
    // The caller's line as last seen at the end of a line, with nothing
    // that waits (a prompt) since: quiet, it needs no check before the
    // next line either.
    bool quiet = false;
    Gathering gathering;
    while (!stop && !file.AtEnd()) {
      // A hang-up ends a long display at the line it reaches.
      if (!quiet) CheckCarrier();
      // A view into the file's buffer: nothing below reads the file.
      const std::string_view line = file.NextLine();
      // What ShowTextAndPauses and LineEndUncounted do, in one piece up to
      // the line's first pause; from there on with the caller's bytes sent
      // before each prompt waits.
      const size_t pause = ShowLine(line);
      if (pause != std::string_view::npos) {
        gathering.Pause();
        ShowTextAndPauses(std::string(line.substr(pause)), moreKeys);
        gathering.Resume();
        LineEndUncounted();
      }

      // While the caller's line is quiet, nothing waits from him.
      quiet = pause == std::string_view::npos && CallerLineQuiet();
      int waiting = 0;
      if (!quiet) RemoteWaiting(waiting);
      const std::string local = ConsoleKey();
      if (waiting > 0 || !local.empty()) {
        quiet = false;
        std::string remote;
        RemoteKey(remote);
        if (StopKey(remote) || StopKey(local)) stop = true;
      }

      if (++counter == 24) {
        quiet = false;
        if (paging == 1) {
          gathering.Pause();
          const std::string answer = DoorFunction("MORE", moreKeys);
          gathering.Resume();
          counter = answer == "C" ? 25 : answer == "N" ? -1 : 0;
        } else {
          counter = 25;
        }
        if (counter == -1) stop = true;
      }
    }
    gathering.Pause();
    file.Close();
  }
  if (pressAtEnd == 1) {
    DoorFunction("PRES");
  }
}

}  // namespace kv
