// The door's main program: the command line and the bank's switches, the
// door start-up, the settings, the sign-in and then the main menu. Every
// end of the program, and every run-time error, comes back here.
#include "app/kelvane_run.h"

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "bank/bank_state.h"
#include "bank/error_handler.h"
#include "bank/main_menu.h"
#include "bank/settings.h"
#include "bank/sign_in.h"
#include "doorkit/call_time.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "driver/local_screen.h"
#include "maint/run_maintenance.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "report/bank_report.h"

namespace kv {

namespace {

const char* const kSquare = "\xFE";  // the small square of code page 437

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  if (words.size() > 10) words.resize(10);
  return words;
}

void Say(const std::string& text, int colour) {
  SetLocalColour(colour, 0);
  LocalWrite(text, 1);
}

void UsageScreen() {
  WinClear(1);
  std::string rule(39, '-');
  Say(rule, 7);
  Say("Error:  No configuration file specified", 14);
  Say(rule, 7);
  Say("", 7);
  Say("Command line: ", 15);
  Say("", 7);
  Say("KELVANE.EXE <full path> **ConfigFile** </M> <options>", 12);
  Say("", 7);
  Say("<> are optional, ** is required", 7);
  Say("You must supply the name of the configuration file on the command line.", 15);
  Say("If you are trying to run Maintenance, make sure the /M is", 13);
  Say("  immediatly following the name of the config. file!", 13);
  Say("", 7);
  Say("kelvane --help lists the <options>; KELVANE.DOC explains them", 12);
  SetLocalColour(7, 0);
  LocalWrite("", 1);
  LocalWrite("", 1);
}

// Acts on the bank's switches, word by word.
void ScanSwitches(const std::vector<std::string>& words) {
  for (const std::string& original : words) {
    std::string w = UpperCase(original);
    if (w.rfind("LOCKED:", 0) == 0) {
      Say(std::string(kSquare) + " Locked baud at: " + w.substr(7), 7);
    }
    if (w == "/D" || w == "-D") {
      gBank.DebugMode = 1;
      Say(std::string(kSquare) + " DEBUG MODE: ON", 7);
    }
    if (w == "/X1" || w == "-X1") {
      gBank.QbbsMode = 1;
      Say(std::string(kSquare) + " QBBS 2.76 MODE: ON", 7);
    } else if (w == "/X2" || w == "-X2") {
      gBank.QbbsMode = 2;
      Say(std::string(kSquare) + " QBBS 2.80 MODE: ON", 7);
    }
    if (w == "/M" || w == "-M" || w == "M") {
      Say(std::string(kSquare) + " MAINT RUN: ON", 7);
      ErrorsFromMaintenance();
      RunMaintenance();
    }
    if (w == "/R" || w == "-R") RunReport();
  }
}

void RunDoor(const std::string& commandLine) {
  WinDefine(1, 0, 1, 1, kScreenRows, kScreenCols);
  gDoor.Window = 1;
  std::vector<std::string> words = SplitWords(commandLine);
  if (words.empty()) {
    UsageScreen();
    EndProgram(1);
  }
  if (IsHelpWord(words[0])) {
    UsageScreen();
    EndProgram(0);
  }
  gDoor.DoorName = "Kelvane";
  gDoor.DoorVersion = kDoorVersion;
  SetLocalColour(7, 0);
  gBank.SettingsFile = words[0];
  gBank.QbbsMode = 0;
  TakeReportFolder(words);
  ScanSwitches(words);

  // The settings file keeps the case it was given in, and so does a word
  // that names a file (the drop file, in a folder of its own); the options
  // are matched in upper case.
  std::string line = commandLine;
  for (char& c : line) {
    if (c == '\t') c = ' ';
  }
  std::string door;  // the line for the toolkit: settings file, then options
  for (size_t at = line.find_first_not_of(' '), end; at != std::string::npos; at = line.find_first_not_of(' ', end)) {
    end = std::min(line.find(' ', at), line.size());
    std::string word = line.substr(at, end - at);
    if (IsReportWord(word)) continue;
    if (door.empty()) {
      door = word;
    } else {
      door += " " + (IsFile(word) ? word : UpperCase(word));
    }
  }
  InitDoor(door);

  ReadBankSettings(0);
  gDoor.FilterControlKeys = 1;
  gDoor.InputColour = 15;
  // On the call clock, as the minutes left and the minutes spent are.
  const int now = WholeSeconds();
  gBank.StartHour = now / 3600;
  gBank.StartMinute = now / 60 % 60;
  SignIn();
  MainMenu();
}

}  // namespace

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h" || word == "/?"; }

int RunKelvane(const std::string& commandLine) {
  // A file that may grow no further (a file-size limit) then fails its
  // write with an error the error handler reports, instead of killing the
  // door with the terminal left raw and a torn record in the bank files.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    try {
      RunDoor(commandLine);
      return 0;
    } catch (const BasicError& e) {
      ErrorHandler(e);
    }
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
}

}  // namespace kv
