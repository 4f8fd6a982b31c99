// The maintenance's screen lines, standard output and MAINT.LOG.
#include "maint/maint_report.h"

#include <cstdio>

#include "doorkit/door_output.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

namespace {

// Code page 437 as UTF-8; control bytes become their glyphs, so a name
// in the bank's file can carry no terminal codes into the output.
std::string Plain(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (unsigned char c : text) AppendUtf8(c == 0 ? U' ' : Cp437ToUnicode(c), out);
  return out;
}

}  // namespace

void Say(const std::string& text, int colour) {
  SetLocalColour(colour, 0);
  LocalWrite(text, 1);
  if (ConsoleHasTerminal()) return;
  const std::string line = Plain(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

void FlushSaid() { std::fflush(stdout); }

void SayFailure(const std::string& text) {
  FlushSaid();
  std::fprintf(stderr, "Kelvane maintenance: %s\n", Plain(text).c_str());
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
