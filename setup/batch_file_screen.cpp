// The batch file screen: asks where the BBS and the door live and whether
// to lock the rate, then writes KELVANE.BAT and kelvane.sh.
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "setup/error_report.h"
#include "platform/file_replace.h"
#include "setup/launcher.h"
#include "setup/setup_screens.h"
#include "setup/setup_state.h"
#include "setup/text_screen.h"

namespace kv {

namespace {

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void WaitForEnter() {
  SetColour(7);
  Print("Press ENTER to continue...");
  ReadLine(0);
}

// Both launchers, the shell script first: a failure leaves the batch file
// as it was, and is shown to the sysop.
bool WriteLaunchers(const LaunchPlan& plan) {
  const std::string folder = LauncherFolder(plan);
  try {
    ReplaceFile(Joined(folder, "kelvane.sh"), ShellScriptText(plan), true);
    ReplaceFile(Joined(folder, "KELVANE.BAT"), BatchFileText(plan));
    return true;
  } catch (const BasicError& e) {
    PrintLine();
    SetColour(12);
    PrintLine(ErrorReport(e) + ".");
    PrintLine("Nothing was written; check the BBS directory and try again.");
    PrintLine();
    WaitForEnter();
    return false;
  }
}

// Asks for a folder that exists; "" when the sysop gives up (Enter alone
// with no default). Enter alone takes the default when there is one.
std::string AskFolder(const std::string& question, const std::string& fallback) {
  for (;;) {
    SetColour(13);
    PrintLine(question);
    Print(": ");
    SetColour(7);
    std::string typed = ReadLine(60);
    if (typed.empty()) typed = fallback;
    if (typed.empty()) return "";
    std::error_code error;
    if (std::filesystem::is_directory(typed, error)) return typed;
    SetColour(12);
    PrintLine(typed + " is not a folder on this machine. Make it first, or give another.");
  }
}

// A Linux host: kelvane.sh with the host's words where the sysop says, and
// beside it the lines to paste into the host's configuration, shown too.
void LinuxHostLaunchers(LaunchPlan plan) {
  std::string doorDir = AskFolder("Enter the full path to the folder that Kelvane is in", "");
  if (doorDir.empty()) return;
  PrintLine();
  std::string launcherDir = AskFolder("Enter the folder for kelvane.sh (ENTER: the same folder)", doorDir);
  if (launcherDir.empty()) return;
  PrintLine();
  // The report the maintenance writes (kelvane.sh /M) for the board's
  // bulletins and web site: the bank's folder unless the sysop names one.
  std::string reportsDir =
      AskFolder("Enter the folder for the bank's report (ENTER: the bank's folder)", doorDir);
  if (reportsDir.empty()) return;
  if (TrimDirectory(reportsDir).path != TrimDirectory(doorDir).path) plan.reportsFolder = reportsDir;
  plan.door = TrimDirectory(doorDir);
  plan.bbs = TrimDirectory(launcherDir);
  const std::string folder = LauncherFolder(plan);
  const std::string launcher = Joined(folder, "kelvane.sh");
  const std::string text = HostConfigText(gSetup.Host, launcher, RootPath(plan.door));
  try {
    ReplaceFile(launcher, ShellScriptText(plan), true);
    ReplaceFile(Joined(folder, "kelvane-host.txt"), text);
  } catch (const BasicError& e) {
    PrintLine();
    SetColour(12);
    PrintLine(ErrorReport(e) + ".");
    PrintLine("Check the folder and try again.");
    WaitForEnter();
    return;
  }
  SetColour(7, 0);
  ClearScreen();
  SetColour(15);
  PrintLine("Saved " + launcher + " and, beside it, kelvane-host.txt:");
  SetColour(7);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    PrintLine(text.substr(at, end - at));
    at = end + 1;
  }
  WaitForEnter();
}

}  // namespace

void BatchFileScreen() {
  SetColour(7, 0);
  ClearScreen();
  LaunchPlan plan;
  plan.settingsFile = gSetup.SettingsFileName;
  plan.bbsType = gSetup.BbsType;
  if (gSetup.Host != LinuxHost::None) {
    LinuxHostLaunchers(plan);
    return;
  }

  SetColour(14);
  PrintLine("Enter the full path to your BBS directory, or the full path");
  PrintLine("to where your BBS will create it's dropfile.");
  Print(": ");
  SetColour(7);
  std::string bbsDir = ReadLine(50);
  if (bbsDir.empty()) return;
  plan.bbs = TrimDirectory(bbsDir);

  PrintLine();
  SetColour(13);
  PrintLine("Enter the full path to the directory that Kelvane is in");
  Print(": ");
  SetColour(7);
  std::string doorDir = ReadLine(50);
  if (doorDir.empty()) return;
  plan.door = TrimDirectory(doorDir);

  SetColour(12);
  Print("Do you wish to have a locked baud rate (Y/N)? ");
  std::string key = ReadKey();
  PrintLine();
  if (key.size() == 1 && std::toupper(static_cast<unsigned char>(key[0])) == 'Y') {
    SetColour(11);
    Print("Enter the baud rate to lock (enter to abort): ");
    SetColour(7);
    plan.lockedRate = ReadLine(25);
  }

  if (!WriteLaunchers(plan)) return;

  PrintLine();
  SetColour(15);
  PrintLine("KELVANE.BAT has been saved in the " + SavedDirectoryText(plan) + " directory.");
  PrintLine("Beside it is kelvane.sh, the same steps for a BBS that runs on Linux.");
  SetColour(10);
  PrintLine("This batch file should work for most system's setups, however");
  PrintLine("if you have a PS2, network, or irregular IRQ settings, please");
  PrintLine("see the command line options in KELVANE.DOC (or kelvane --help).");
  PrintLine();
  WaitForEnter();
}

}  // namespace kv
