// The launchers through which a BBS starts the door: KELVANE.BAT for DOS
// boards, and kelvane.sh, a POSIX shell script with the same steps for
// Linux boards. Both are built from the sysop's answers on the batch file
// screen; the routines here only build names and texts.
//
// A directory is typed as the BBS knows it: "C:\BBS" or "/srv/bbs". Its
// trimmed form drops one trailing backslash and a leading drive ("C:\"),
// which becomes its own drive line in the batch file.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct TrimmedDirectory {
  std::string drive;  // "C:", or empty
  std::string path;   // the rest, behind the drive's backslash
};

// Splits a typed directory into its drive and the rest.
TrimmedDirectory TrimDirectory(const std::string& typed);

// What the launchers start the door with.
struct LaunchPlan {
  TrimmedDirectory bbs;
  TrimmedDirectory door;
  std::string settingsFile;  // as KVSETUP holds it
  std::string lockedRate;    // the typed rate, or empty
  std::string bbsType;       // the door's BBS words, or empty
  std::string reportsFolder; // where the bank's report goes (REPORTS=), or empty
};

// The lines of KELVANE.BAT, without line ends.
std::vector<std::string> BatchFileLines(const LaunchPlan& plan);
// KELVANE.BAT with CR LF line ends.
std::string BatchFileText(const LaunchPlan& plan);
// kelvane.sh: changes to the door's directory and replaces itself (exec)
// with the door, run with the settings file, the locked rate, the BBS words
// and any arguments the BBS adds: the board's signals reach the door and
// the door's exit code is the script's. LF line ends.
std::string ShellScriptText(const LaunchPlan& plan);

// The BBS directory as the saved-message names it: the trimmed directory,
// or the drive and a backslash when that is empty ("C:\").
std::string SavedDirectoryText(const LaunchPlan& plan);
// The batch file's name as DOS would write it: "C:\BBS\KELVANE.BAT".
std::string BatchFilePath(const LaunchPlan& plan);
// Where the two launchers are written on this machine: the folder of the
// batch file's path, with the drive dropped and backslashes as slashes;
// "" is the current folder.
std::string LauncherFolder(const LaunchPlan& plan);
// A directory after "cd\" as a Linux path: from the root, slashes only.
std::string RootPath(const TrimmedDirectory& dir);

}  // namespace kv
