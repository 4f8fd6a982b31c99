// The maintenance's screen lines, standard output and MAINT.LOG.
#include "maint/maint_report.h"

#include <algorithm>
#include <cstdio>

#include "doorkit/door_output.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

namespace {

// Lines for standard output, written in large pieces: a run on a big
// bank has a line for every account.
std::string gPending;
constexpr size_t kPieceBytes = 1 << 16;

void WritePending() {
  std::fwrite(gPending.data(), 1, gPending.size(), stdout);
  gPending.clear();
}

// A line on standard output: code page 437 as UTF-8, control bytes as
// their glyphs, so a name in the bank's file carries no terminal codes.
void PutPlain(const std::string& text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  if (ascii) gPending += text;
  for (unsigned char c : ascii ? std::string() : text) {
    if (c >= 0x20 && c < 0x7F) {
      gPending.push_back(static_cast<char>(c));
    } else {
      AppendUtf8(c == 0 ? U' ' : Cp437ToUnicode(c), gPending);
    }
  }
  gPending.push_back('\n');
  if (gPending.size() >= kPieceBytes) WritePending();
}

}  // namespace

void Say(const std::string& text, int colour) {
  SetLocalColour(colour, 0);
  LocalWrite(text, 1);
  if (!ConsoleHasTerminal()) PutPlain(text);
}

void SayOneOf(const std::string& text, int colour, long linesLeft) {
  if (linesLeft <= kScreenRows) {
    Say(text, colour);
  } else if (!ConsoleHasTerminal()) {
    PutPlain(text);
  }
}

void FlushSaid() {
  WritePending();
  std::fflush(stdout);
}

void SayFailure(const std::string& text) {
  FlushSaid();
  std::fprintf(stderr, "Kelvane maintenance: %s\n", text.c_str());
  std::fflush(stderr);
}

void LogRun(const std::string& text) {
  try {
    AppendTextLine("MAINT.LOG", DateText() + " " + TimeOfDay() + " " + text);
  } catch (const BasicError& e) {
    SayFailure(std::string("MAINT.LOG could not be written: ") + e.what());
  }
}

}  // namespace kv
