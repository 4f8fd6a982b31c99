// KELVANE.BAT and kelvane.sh.
#include "setup/launcher.h"

#include "platform/build_info.h"
#include "platform/installed_files.h"

namespace kv {

namespace {

// Turns a LaunchPlan into the names and texts of the two launchers; the screens do the writing.
// TrimDirectory comes first and splits a typed folder into drive and path. The batch file side
// joins these again with backslashes and drive lines, while LauncherFolder and RootPath give the
// same folders as Linux paths without a drive.
const std::string kLoading = std::string("Now Loading Kelvane version ") + kVersion + ". . . .";
const char* const kReturning = "Returning to the BBS. . . .";

// Backslashes are turned first, so that a mixed run such as "\/" also shrinks to one slash.
std::string Slashes(std::string path) {
  for (char& ch : path) {
    if (ch == '\\') ch = '/';
  }
  std::string out;
  for (char ch : path) {
    if (ch == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(ch);
  }
  return out;
}

// A word as the shell reads it back unchanged: bare when it holds only
// characters the shell leaves alone, otherwise in single quotes.
std::string ShellWord(const std::string& word) {
  const std::string plain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/:=@%+,-";
  // An empty word must not go out bare: it would vanish from the command line, whereas '' still
  // counts as an argument.
  if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) return word;
  std::string quoted = "'";
  for (char ch : word) {
    if (ch == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted.push_back(ch);
    }
  }
  return quoted + "'";
}

}  // namespace

TrimmedDirectory TrimDirectory(const std::string& typed) {
  TrimmedDirectory dir;
  dir.path = typed;
  // Goes before the drive is split off: "C:\BBS\" gives drive "C:" and path "BBS", and "C:\" is
  // cut to "C:" with an empty path.
  if (!dir.path.empty() && dir.path.back() == '\\') dir.path.pop_back();
  if (dir.path.size() >= 2 && dir.path[1] == ':') {
    dir.drive = dir.path.substr(0, 2);
    // For "C:" alone, substr(3) would start past the end and throw.
    dir.path = dir.path.size() > 3 ? dir.path.substr(3) : "";
  }
  return dir;
}

std::vector<std::string> BatchFileLines(const LaunchPlan& plan) {
  std::vector<std::string> lines = {"@ECHO OFF", std::string("ECHO ") + kLoading, ""};
  // The drive line has to precede the cd, which in DOS changes the folder of the current drive.
  if (!plan.door.drive.empty()) lines.push_back(plan.door.drive);
  lines.push_back("cd\\" + plan.door.path);
  // The blank belongs to the rate, so without one the line keeps single blanks.
  std::string locked = plan.lockedRate.empty() ? "" : "LOCKED:" + plan.lockedRate + " ";
  lines.push_back("KELVANE.EXE " + plan.settingsFile + " " + locked + plan.bbsType);
  lines.push_back(std::string("ECHO ") + kReturning);
  if (!plan.bbs.drive.empty()) lines.push_back(plan.bbs.drive);
  lines.push_back("cd\\" + plan.bbs.path);
  return lines;
}

std::string BatchFileText(const LaunchPlan& plan) {
  std::string text;
  for (const std::string& line : BatchFileLines(plan)) text += line + "\r\n";
  return text;
}

std::string ShellScriptText(const LaunchPlan& plan) {
  // The door in the bank's folder, or else the one installed beside kvsetup.
  std::string run = "\"$door\" " + ShellWord(plan.settingsFile);
  if (!plan.lockedRate.empty()) run += " " + ShellWord("LOCKED:" + plan.lockedRate);
  size_t at = 0;
  while (at < plan.bbsType.size()) {  // the BBS words, one shell word each
    size_t end = plan.bbsType.find(' ', at);
    if (end == std::string::npos) end = plan.bbsType.size();
    // "STDIO NOREADBACK ALIAS" becomes three arguments; quoted whole it would reach the door as
    // one. The test skips the empty pieces that doubled blanks leave.
    if (end > at) run += " " + ShellWord(plan.bbsType.substr(at, end - at));
    at = end + 1;
  }
  if (!plan.reportsFolder.empty()) run += " " + ShellWord("REPORTS=" + plan.reportsFolder);
  // In double quotes, so that arguments from the BBS keep their blanks; they follow the plan's own
  // words.
  run += " \"$@\"";
  // The cd comes before the door is looked for, because ./kelvane is relative to that folder; if
  // it fails, the script ends with 1 and starts nothing.
  return "#!/bin/sh\n"
         "# Starts the Kelvane bank door in its folder; any arguments the BBS adds\n"
         "# are passed on. The door takes this script's place (exec), so the\n"
         "# board's SIGHUP and SIGTERM reach it and its exit status is the script's.\n"
         "cd " + ShellWord(RootPath(plan.door)) + " || exit 1\n"
         "door=./kelvane\n"
         "[ -x \"$door\" ] || door=" + ShellWord(ProgramFolder() + "kelvane") + "\n"
         "exec " + run + "\n";
}

std::string SavedDirectoryText(const LaunchPlan& plan) {
  return plan.bbs.path.empty() ? plan.bbs.drive + "\\" : plan.bbs.path;
}

std::string BatchFilePath(const LaunchPlan& plan) {
  std::string name = plan.bbs.path.empty() ? "KELVANE.BAT" : "\\KELVANE.BAT";
  return (plan.bbs.drive.empty() ? "" : plan.bbs.drive + "\\") + plan.bbs.path + name;
}

// "C:\BBS" goes by way of "C:\BBS\KELVANE.BAT" and "/BBS/KELVANE.BAT" to "/BBS". "C:\" leaves its
// only slash at 0 and gives "/"; with neither drive nor path there is no slash and the result is
// "".
std::string LauncherFolder(const LaunchPlan& plan) {
  std::string path = BatchFilePath(plan);
  if (!plan.bbs.drive.empty()) path = path.substr(2);
  path = Slashes(path);
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The slash in front may double one already there; Slashes removes it, so "/srv/door" stays as it
// is and "BBS\DOOR" becomes "/BBS/DOOR".
std::string RootPath(const TrimmedDirectory& dir) { return Slashes("/" + dir.path); }

}  // namespace kv
