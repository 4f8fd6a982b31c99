// The local screen's part of what the door shows, and the transcript that
// tests read it from.
#include "doorkit/shown_text.h"

#include "doorkit/door_output.h"

namespace kv {

std::string gRemoteTextBuffer;
int gRemoteTextsAlive = 0;

namespace {

std::string* gTranscript = nullptr;

}  // namespace

void SetLocalTranscript(std::string* sink) { gTranscript = sink; }

void ShowLocal(std::string_view text) {
  WinWrite(gDoor.Window, text);
  if (gTranscript != nullptr && gDoor.Window == 1) gTranscript->append(text);
}

void ShowLocalRuns(const WinRun* runs, size_t count) {
  WinWriteRuns(gDoor.Window, runs, count);
  if (gTranscript != nullptr && gDoor.Window == 1) {
    for (size_t i = 0; i < count; ++i) gTranscript->append(runs[i].text);
  }
}

void ShowLocalLine(std::string_view line, size_t shown, int endAttr, WinLineRuns toRuns) {
  WinWriteLine(gDoor.Window, line, shown, endAttr, toRuns);
  if (gTranscript != nullptr && gDoor.Window == 1) {
    WinRun runs[kWinLineRuns];
    const size_t count = toRuns(line, runs);
    for (size_t i = 0; i < count; ++i) gTranscript->append(runs[i].text);
    gTranscript->append("\r\n");
  }
}

}  // namespace kv
