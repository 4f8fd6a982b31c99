// KELVANE: the door's program. The BBS starts it with the settings file's
// name and the door's switches; it takes the console, runs one call and
// gives the console back.
#include <cstdio>
#include <string>

#include "app/command_help.h"
#include "app/kelvane_run.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace {

std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

// Leaves the last screen on the terminal: after a failed start, so that the
// sysop can read why, and after a call on a terminal that wipes the door's
// screen when it is given back, so that the call's last words stay.
void PrintPage() {
  int last = kv::kScreenRows - 1;
  while (last >= 0 && kv::VideoRowText(last).find_first_not_of(' ') == std::string::npos) --last;
  for (int row = 0; row <= last; ++row) {
    std::string text = kv::VideoRowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::string utf8;
    for (unsigned char c : text) kv::AppendUtf8(kv::Cp437ToUnicode(c), utf8);
    std::printf("%s\n", utf8.c_str());
  }
}

// True when the caller is on the door's standard input and output (the
// STDIO option): that terminal is the caller's, so there is no local
// console and the local screen is kept in memory.
bool CallerOnStdio(int argc, char** argv) {
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (word == "STDIO") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--version") {
    std::printf("Kelvane %s\n", kv::kVersion);
    return 0;
  }
  if (kv::IsHelpWord(first)) {
    std::fputs(kv::DoorHelpText(), stdout);
    return 0;
  }
  if (!CallerOnStdio(argc, argv)) kv::ConsoleOpen();
  int code = kv::RunKelvane(CommandLine(argc, argv));
  // The last words of a call (the farewell, "Carrier Dropped...", the
  // time-out) reach the terminal before it is given back. A failed start's
  // screen is printed once, after it.
  if (code == 0) kv::ConsolePaint();
  const bool wiped = kv::ConsoleHasTerminal() && !kv::ConsoleHungUp() && kv::ConsoleWipesAtClose();
  kv::ConsoleClose();
  if (code != 0 || wiped) PrintPage();
  return code;
}
