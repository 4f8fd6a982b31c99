// KVSETUP: the sysop's installer. Takes the terminal, runs the installer
// on an optional settings file name and gives the terminal back; a failure
// is reported on the terminal after that, where it stays readable.
#include <cstdio>
#include <string>

#include "platform/build_info.h"
#include "platform/platform.h"
#include "setup/kvsetup_run.h"

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--version") {
    std::printf("kvsetup (Kelvane) %s\n", kv::kVersion);
    return 0;
  }
  if (first == "--help" || first == "-h" || first == "/?") {
    std::printf(
        "Usage: kvsetup [settings file]\n"
        "\n"
        "The installer, full screen on an 80 x 25 terminal: writes the settings file\n"
        "(asked for when not given; Esc at that question leaves without a file), the\n"
        "launchers kelvane.sh and KELVANE.BAT, and for a Linux host kelvane-host.txt,\n"
        "the lines to paste into the host's configuration. The sysop's manual is\n"
        "KELVANE.DOC.\n");
    return 0;
  }
  kv::ConsoleOpen();
  if (!kv::ConsoleHasTerminal()) {
    std::fprintf(stderr, "kvsetup is a full-screen program: start it on an 80 x 25 terminal.\n");
    return 1;
  }
  std::string report;
  int code = kv::RunKvsetup(argc > 1 ? argv[1] : "", report);
  kv::ConsoleClose();
  if (code == 0) {
    std::printf("Thanks for using Kelvane!\n");
  } else {
    std::fprintf(stderr, "kvsetup: %s\n", report.c_str());
  }
  return code;
}
