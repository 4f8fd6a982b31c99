// The maintenance's screen lines, standard output and MAINT.LOG.
#include "maint/maint_report.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "doorkit/door_output.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

namespace {

// Lines for standard output, gathered and written in pieces of 64 KB: a
// run on a big bank has a line for every account.
constexpr size_t kPieceBytes = 1 << 16;
constexpr size_t kMostInPlace = 256;  // the longest line put in place
struct Pending {
  std::unique_ptr<char[]> bytes{new char[kPieceBytes + kMostInPlace]};
  size_t used = 0;
};
Pending gPending;

// A piece goes out in one write of its own (stdio would cut it at its
// buffer's size), after whatever stdio holds.
void WritePending() {
  std::fflush(stdout);
  for (size_t done = 0; done < gPending.used;) {
    const ssize_t n = ::write(STDOUT_FILENO, gPending.bytes.get() + done, gPending.used - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nowhere to say it: the run goes on, as with a closed output
    done += static_cast<size_t>(n);
  }
  gPending.used = 0;
}

void Append(std::string_view text) {
  if (gPending.used + text.size() > kPieceBytes) WritePending();
  if (text.size() > kPieceBytes) {
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else {
    std::memcpy(gPending.bytes.get() + gPending.used, text.data(), text.size());
    gPending.used += text.size();
  }
}

// A line on standard output: code page 437 as UTF-8, control bytes as
// their glyphs, so a name in the bank's file carries no terminal codes.
void PutPlain(std::string_view text) {
  if (AllPrintable(text)) {
    Append(text);
  } else {
    std::string utf8;
    for (unsigned char c : text) {
      if (c >= 0x20 && c < 0x7F) {
        utf8.push_back(static_cast<char>(c));
      } else {
        AppendUtf8(c == 0 ? U' ' : Cp437ToUnicode(c), utf8);
      }
    }
    Append(utf8);
  }
  Append("\n");
}

}  // namespace

bool AllPrintable(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  if (text.size() < 8) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  }
  uint64_t bad = 0;
  auto test = [&](size_t at) {
    uint64_t w;
    std::memcpy(&w, text.data() + at, 8);
    const uint64_t del = w ^ (0x7F * kOnes);  // a zero byte where w holds 0x7F
    bad |= w | ((w - 0x20 * kOnes) & ~w) | ((del - kOnes) & ~del);
  };
  for (size_t at = 0; at + 8 < text.size(); at += 8) test(at);
  test(text.size() - 8);
  return (bad & kHigh) == 0;
}

void Say(const std::string& text, int colour) {
  SetLocalColour(colour, 0);
  LocalWrite(text, 1);
  if (!ConsoleHasTerminal()) PutPlain(text);
}

LineGoes WhereOneOf(long linesLeft) {
  if (linesLeft <= kScreenRows) return LineGoes::kScreen;
  return ConsoleHasTerminal() ? LineGoes::kNowhere : LineGoes::kPlainAlone;
}

void SayOneOf(std::string_view text, int colour, long linesLeft) {
  switch (WhereOneOf(linesLeft)) {
    case LineGoes::kScreen:
      Say(std::string(text), colour);
      break;
    case LineGoes::kPlainAlone:
      PutPlain(text);
      break;
    case LineGoes::kNowhere:
      break;
  }
}

char* PlainRoom() {
  if (gPending.used + kMostInPlace > kPieceBytes) WritePending();
  return gPending.bytes.get() + gPending.used;
}

void PlainDone(size_t length, bool printable) {
  const std::string_view line(gPending.bytes.get() + gPending.used, length);
  if (printable) {
    // PlainRoom left room for the line's end too.
    gPending.bytes[gPending.used + length] = '\n';
    gPending.used += length + 1;
  } else {
    PutPlain(std::string(line));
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
