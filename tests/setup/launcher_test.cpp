// KELVANE.BAT and kelvane.sh: the batch file's lines byte for byte, where
// the launchers go, and the shell script run for real on a stand-in door.
#include "setup/launcher.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/file_replace.h"
#include "platform/installed_files.h"
#include "setup_fixture.h"

namespace kv {
namespace {

using LauncherTest = SetupTest;

LaunchPlan Plan(const std::string& bbs, const std::string& door, const std::string& locked,
                const std::string& type, const std::string& settings = "BANK.CFG") {
  return LaunchPlan{TrimDirectory(bbs), TrimDirectory(door), settings, locked, type, ""};
}

TEST_F(LauncherTest, BatchFilesHaveTheirLinesInOrder) {
  struct {
    const char* name;
    LaunchPlan plan;
    std::vector<std::string> lines;
    std::string path;
  } cases[] = {
      {"drives, a locked rate and a type",
       Plan("C:\\BBS", "D:\\DOORS\\BANK", "19200", "PCB14"),
       {"@ECHO OFF", "ECHO Now Loading Kelvane version 1.00. . . .", "", "D:", "cd\\DOORS\\BANK",
        "KELVANE.EXE BANK.CFG LOCKED:19200 PCB14", "ECHO Returning to the BBS. . . .", "C:", "cd\\BBS"},
       "C:\\BBS\\KELVANE.BAT"},
      {"the root of a drive, no locked rate",
       Plan("C:\\", "C:\\KELVANE\\", "", "RBBS /X1"),
       {"@ECHO OFF", "ECHO Now Loading Kelvane version 1.00. . . .", "", "C:", "cd\\KELVANE",
        "KELVANE.EXE BANK.CFG RBBS /X1", "ECHO Returning to the BBS. . . .", "C:", "cd\\"},
       "C:\\KELVANE.BAT"},
      {"no drives and no BBS type",
       Plan("\\BBS", "/srv/kelvane", "", ""),
       {"@ECHO OFF", "ECHO Now Loading Kelvane version 1.00. . . .", "", "cd\\/srv/kelvane",
        "KELVANE.EXE BANK.CFG ", "ECHO Returning to the BBS. . . .", "cd\\\\BBS"},
       "\\BBS\\KELVANE.BAT"},
  };
  EXPECT_EQ(SavedDirectoryText(cases[0].plan), "BBS");
  EXPECT_EQ(SavedDirectoryText(cases[1].plan), "C:\\") << "the root of a drive is named so";
  for (const auto& c : cases) {
    EXPECT_EQ(BatchFileLines(c.plan), c.lines) << c.name;
    EXPECT_EQ(BatchFilePath(c.plan), c.path) << c.name;
    std::string text;
    for (const std::string& line : c.lines) text += line + "\r\n";
    EXPECT_EQ(BatchFileText(c.plan), text) << c.name;
  }
}

TEST_F(LauncherTest, TheLaunchersGoWhereTheBatchFileWouldOnThisMachine) {
  struct {
    const char* typed;
    const char* folder;
  } cases[] = {
      {"C:\\BBS", "/BBS"},    {"C:\\", "/"},          {"/srv/bbs", "/srv/bbs"},
      {"/srv/bbs/", "/srv/bbs"}, {"bbs", "bbs"},      {"C:\\BBS\\NODE1\\", "/BBS/NODE1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LauncherFolder(Plan(c.typed, "/d", "", "")), c.folder) << c.typed;
  }
  EXPECT_EQ(RootPath(TrimDirectory("D:\\DOORS\\BANK")), "/DOORS/BANK");
  EXPECT_EQ(RootPath(TrimDirectory("/srv/doors/bank/")), "/srv/doors/bank/");
}

TEST_F(LauncherTest, TheShellScriptHasTheSameSteps) {
  EXPECT_EQ(ShellScriptText(Plan("/srv/bbs", "/srv/doors/bank", "38400", "RBBS /X2", "KELVANE.CFG")),
            "#!/bin/sh\n"
            "# Starts the Kelvane bank door in its folder; any arguments the BBS adds\n"
            "# are passed on. The door takes this script's place (exec), so the\n"
            "# board's SIGHUP and SIGTERM reach it and its exit status is the script's.\n"
            "cd /srv/doors/bank || exit 1\n"
            "door=./kelvane\n"
            "[ -x \"$door\" ] || door=" + ProgramFolder() + "kelvane\n"
            "exec \"$door\" KELVANE.CFG LOCKED:38400 RBBS /X2 \"$@\"\n");
}

// Runs a written kelvane.sh with a stand-in door that prints where it runs
// and the words it was given, one per line.
std::string RunScript(const std::string& dir, const LaunchPlan& plan, const std::string& extra) {
  ReplaceFile(dir + "/door dir/kelvane", "#!/bin/sh\npwd\nfor w in \"$@\"; do echo \"[$w]\"; done\nexit 3\n",
              true);
  ReplaceFile(dir + "/kelvane.sh", ShellScriptText(plan), true);
  std::string command = "cd / && '" + dir + "/kelvane.sh' " + extra + " > '" + dir + "/out' 2>&1; echo $? >> '" +
                        dir + "/out'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return ReadWholeFile(dir + "/out");
}

TEST_F(LauncherTest, TheShellScriptRunsTheDoorInItsFolderAndPassesArgumentsOn) {
  ::mkdir("door dir", 0755);
  // Names with blanks and quotes stay single words; the exit code of the
  // door comes back to the BBS.
  LaunchPlan plan = Plan(dir(), dir() + "/door dir", "19200 LOCAL", "RBBS /X1", "it's a.cfg");
  EXPECT_EQ(RunScript(dir(), plan, "LOCAL '/tmp/node 1/DORINFO1.DEF'"),
            dir() + "/door dir\n"
            "[it's a.cfg]\n[LOCKED:19200 LOCAL]\n[RBBS]\n[/X1]\n[LOCAL]\n[/tmp/node 1/DORINFO1.DEF]\n3\n");

  // A door folder that is not there stops the script before any door runs.
  plan = Plan(dir(), dir() + "/missing", "", "");
  std::string out = RunScript(dir(), plan, "");
  EXPECT_EQ(out.find("["), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 2), "1\n") << out;

  // A bank folder without a door of its own runs the one installed beside
  // kvsetup (here the test program's folder, which has none).
  ::mkdir("bank", 0755);
  ReplaceFile(dir() + "/kelvane.sh", ShellScriptText(Plan(dir(), dir() + "/bank", "", "")), true);
  std::string command = "'" + dir() + "/kelvane.sh' > '" + dir() + "/out' 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
  out = ReadWholeFile(dir() + "/out");
  EXPECT_NE(out.find(ProgramFolder() + "kelvane"), std::string::npos) << out;
}

}  // namespace
}  // namespace kv
