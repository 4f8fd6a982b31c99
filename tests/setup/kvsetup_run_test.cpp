// Whole runs of KVSETUP driven by keys: the choice of the settings file,
// the main menu, the BBS and bank screens with their save questions, the
// batch file screen, and the exit that writes the settings file.
#include "setup/kvsetup_run.h"

#include <sys/stat.h>

#include <filesystem>

#include "setup/setup_screens.h"
#include "setup_fixture.h"

namespace kv {
namespace {

class KvsetupRunTest : public SetupTest {
 protected:
  // Runs the installer; keys must have been scripted to its end.
  int Run(const std::string& argument = "") {
    int code = RunKvsetup(argument, report_);
    EXPECT_EQ(FakeKeysPending(), 0) << "keys left over; screen:\n" << Page();
    return code;
  }
  const std::string& report() const { return report_; }

  // Moves the main menu's bar down to entry n (1-6) and selects it.
  static void Menu(int n) {
    for (int i = 1; i < n; ++i) FakeTypeExtended(kDown);
    FakeType("\r");
  }
  // The BBS set-up screen: the type's entry, then the four fields and the
  // answer to the save question.
  static void BbsSetup(int type, const std::string& dropFile, const std::string& first,
                       const std::string& last, const std::string& board, char answer) {
    Menu(1);
    for (int i = 1; i < type; ++i) FakeType("p");
    FakeType("\r" + dropFile + "\r" + first + "\r" + last + "\r" + board + "\r" + answer);
  }
  // The bank settings screen: twelve fields and the save answer.
  static void BankSettings(const std::vector<std::string>& fields, char answer) {
    Menu(2);
    for (const std::string& f : fields) FakeType(f + "\r");
    FakeType(std::string(1, answer));
  }

 private:
  std::string report_;
};

const std::string kOldFile =
    "OLD.DEF\r\nOld Board\r\nOld\r\nSysop\r\nreserved line\r\n"
    "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";

TEST_F(KvsetupRunTest, AnExistingFileOnTheCommandLineIsReadWithoutAsking) {
  WriteWholeFile("BANK.CFG", kOldFile);
  Menu(6);
  EXPECT_EQ(Run("BANK.CFG"), 0);
  EXPECT_EQ(gSetup.SettingsFileName, "BANK.CFG");
  EXPECT_EQ(gSetup.Settings.BoardName, "Old Board");
  EXPECT_EQ(Row(1), "Thanks for using Kelvane!");
  EXPECT_EQ(ReadWholeFile("BANK.CFG"), kOldFile) << "nothing saved, nothing written";
}

TEST_F(KvsetupRunTest, ATypedNameIsCutToTwelveAndCreatedAtOnce) {
  FakeType("ABCDEFGHIJKLMNOPQRST\r");  // 20 characters
  Menu(6);
  EXPECT_EQ(Run("MISSING.CFG"), 0);
  EXPECT_EQ(gSetup.SettingsFileName, "ABCDEFGHIJKL");
  EXPECT_TRUE(PathExists("ABCDEFGHIJKL"));
  EXPECT_EQ(ReadWholeFile("ABCDEFGHIJKL"), "") << "quitting without saving leaves it empty";
  EXPECT_FALSE(PathExists("MISSING.CFG"));
}

TEST_F(KvsetupRunTest, EscAtTheFirstQuestionLeavesWithoutAFile) {
  FakeType("AB\x1b");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(report(), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir()));
}

TEST_F(KvsetupRunTest, TheStartScreenShowsTheTitleAndAsksForAName) {
  // Enter alone asks again; a name that cannot be created ends the run
  // with the start screen still showing.
  FakeType("\rnofolder/K\r");
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(RowWith("Version 1.00"), 0) << Page();
  int top = RowWith("\xCB   \xC9\xCD");  // the first row of the large K
  ASSERT_NE(top, 0) << Page();
  for (int r = top + 1; r < top + 5; ++r) {
    EXPECT_NE(Attr(14, r), Attr(14, r - 1)) << "each letter row in its own colour";
  }
  EXPECT_EQ(Row(20), "    Enter the filename of the config. file to use:");
  EXPECT_EQ(Row(21), "    Enter the filename of the config. file to use: nofolder/K");
  EXPECT_EQ(Attr(5, 21), 0x03);
  EXPECT_EQ(Attr(56, 21), 0x07);
}

TEST_F(KvsetupRunTest, BbsSetupSavedAndBankSettingsNotSaved) {
  WriteWholeFile("BANK.CFG", kOldFile);
  BbsSetup(3, "/srv/pcb/PCBOARD.SYS", "Ann", "Admin", "Ann's Board", 'y');
  BankSettings(std::vector<std::string>(12, "99"), 'N');
  Menu(6);
  EXPECT_EQ(Run("BANK.CFG"), 0);
  EXPECT_EQ(gSetup.BbsType, "PCB121");
  EXPECT_EQ(ReadWholeFile("BANK.CFG"),
            "/srv/pcb/PCBOARD.SYS\r\nAnn's Board\r\nAnn\r\nAdmin\r\nreserved line\r\n"
            "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n");
}

TEST_F(KvsetupRunTest, BankSettingsAreReadAsWholeNumbers) {
  WriteWholeFile("BANK.CFG", kOldFile);
  BankSettings({"-5", "5a", "", "+12", "99999", "-9999", "0", "007", " 3", "-", "32767", "250"}, 'Y');
  Menu(6);
  EXPECT_EQ(Run("BANK.CFG"), 0);
  EXPECT_EQ(ReadWholeFile("BANK.CFG"),
            "OLD.DEF\r\nOld Board\r\nOld\r\nSysop\r\nreserved line\r\n"
            "-5\r\n0\r\n0\r\n12\r\n32767\r\n-9999\r\n0\r\n7\r\n3\r\n0\r\n32767\r\n250\r\n");
}

TEST_F(KvsetupRunTest, TheBankScreenShowsItsLabelsAndCappedValues) {
  gSetup.Settings.Bank[4] = 77;
  FakeType("1\r2\r3\r4\r99999\r6\r7\r8\r9\r10\r11\r12\rn");
  BankSettingsScreen();
  EXPECT_EQ(gSetup.Settings.Bank[4], 77) << "answered N: the old values stay";
  EXPECT_FALSE(gSetup.WriteOnQuit);
  EXPECT_EQ(Row(3), "    \xB3" + std::string(26, ' ') + "Kelvane Settings" + std::string(27, ' ') + "\xB3");
  EXPECT_EQ(Row(6).substr(4), "\xB3 Max. amount of time to deposit daily        : 1" + std::string(21, ' ') + "\xB3");
  EXPECT_EQ(Row(10).substr(6, 51), "Total amount of kilobytes to withdraw daily : 32767") << "capped, and shown so";
  EXPECT_EQ(Row(17).substr(6, 48), "How many minutes in an account is rich?     : 12");
  EXPECT_EQ(Row(20), "    \xC6" + std::string(69, '\xCD') + "\xB5");
  EXPECT_EQ(Row(21), "    \xB3 Save these changes (Y/N)?" + std::string(43, ' ') + "\xB3");
  EXPECT_EQ(Row(22), "    \xD4" + std::string(69, '\xCD') + "\xBE");
  EXPECT_EQ(Attr(7, 6), 0x1C);
  EXPECT_EQ(Attr(53, 6), 0x1E);  // typed in yellow, on the done background
  EXPECT_EQ(Attr(7, 21), 0x1A);
}

TEST_F(KvsetupRunTest, TheBbsScreenShowsTheChosenExample) {
  FakeType("pp\r");
  FakeType("/srv/pcb/PCBOARD.SYS\rAnn\rAdmin\rBoard\rY");
  BbsSetupScreen();
  EXPECT_EQ(gSetup.BbsType, "PCB121");
  EXPECT_TRUE(gSetup.WriteOnQuit);
  EXPECT_EQ(gSetup.Settings.DropFilePath, "/srv/pcb/PCBOARD.SYS");
  EXPECT_EQ(Row(2).substr(4), "\xB3      Select Your BBS        \xB3");
  EXPECT_EQ(Row(4), "    \xB3  QuickBBS 2.76 ExitInfo     \xB3");
  EXPECT_EQ(Row(6).substr(6, 24), " PCBoard 11.8/12.x Com1 ");
  EXPECT_EQ(Attr(7, 6), 0x7F) << "the bar stays on the chosen entry";
  EXPECT_EQ(Row(16).substr(6, 25), " Other board, DOOR32.SYS ");
  // The names' box was drawn over the drop-file box.
  EXPECT_EQ(Row(19), "    \xB3 Enter your first name: Ann" + std::string(45, ' ') + "\xB3");
  EXPECT_EQ(Row(21), "    \xB3 Enter your   BBS name: Board" + std::string(43, ' ') + "\xB3");
  EXPECT_EQ(Row(23), "    Save this information (Y/N)?");
  EXPECT_EQ(Attr(5, 23), 0x0A);
}

TEST_F(KvsetupRunTest, AnsweringNoLeavesTextsButKeepsTheChosenType) {
  WriteWholeFile("BANK.CFG", kOldFile);
  BbsSetup(1, "D", "F", "L", "B", 'n');
  Menu(3);
  FakeType(dir() + "\r" + dir() + "/door\rn");
  FakeType("\r");  // Press ENTER to continue
  Menu(6);
  EXPECT_EQ(Run("BANK.CFG"), 0);
  EXPECT_EQ(ReadWholeFile("BANK.CFG"), kOldFile);
  EXPECT_NE(ReadWholeFile("KELVANE.BAT").find("KELVANE.EXE BANK.CFG RBBS /X1\r\n"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat("kelvane.sh", &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
}

TEST_F(KvsetupRunTest, TheLockedRateQuestion) {
  struct {
    std::string keys;
    std::string line6;
  } cases[] = {
      {"n", "KELVANE.EXE K.CFG \r\n"},
      {"y\r", "KELVANE.EXE K.CFG \r\n"},  // Y, then Enter: no rate after all
      {"Y19200\r", "KELVANE.EXE K.CFG LOCKED:19200 \r\n"},
  };
  WriteWholeFile("K.CFG", "");
  for (const auto& c : cases) {
    Menu(3);
    FakeType(dir() + "/\r/srv/door\r" + c.keys + "\r");
    Menu(6);
    EXPECT_EQ(Run("K.CFG"), 0);
    EXPECT_NE(ReadWholeFile("KELVANE.BAT").find("\r\n" + c.line6), std::string::npos) << c.keys;
  }
}

TEST_F(KvsetupRunTest, ABadNumberLineEndsWithAReportAndLosesNothing) {
  const std::string bad = "D\r\nB\r\nF\r\nL\r\n\r\n60\r\nsixty\r\n1\r\n";
  WriteWholeFile("BANK.CFG", bad);
  EXPECT_EQ(Run("BANK.CFG"), 1);
  EXPECT_EQ(report(),
            "Error 13 (type mismatch): BANK.CFG, line 7: \"sixty\" is not a number. "
            "Nothing was written.");
  EXPECT_EQ(ReadWholeFile("BANK.CFG"), bad);
}

TEST_F(KvsetupRunTest, ASettingsFileThatCannotBeCreatedIsReported) {
  FakeType("nofolder/K\r");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(report(), "Error 53 (file not found): cannot create nofolder/K. Nothing was written.");
}

TEST_F(KvsetupRunTest, ALauncherThatCannotBeWrittenIsShownAndNothingIsLost) {
  WriteWholeFile("BANK.CFG", kOldFile);
  BbsSetup(8, "/srv/gap/DOOR.SYS", "Sam", "Sysop", "Gap", 'Y');
  Menu(3);
  FakeType(dir() + "/nofolder\r/srv/door\rn");
  FakeType("\r");
  Menu(6);
  EXPECT_EQ(Run("BANK.CFG"), 0);
  EXPECT_FALSE(PathExists("nofolder"));
  EXPECT_EQ(ReadWholeFile("BANK.CFG").substr(0, 19), "/srv/gap/DOOR.SYS\r\n") << "still saved at the exit";
}

TEST_F(KvsetupRunTest, EmptyDirectoryAnswersWriteNothing) {
  for (const std::string keys : {"\r", "/srv/bbs\r\r"}) {
    FakeType("K.CFG\r");
    Menu(3);
    FakeType(keys);
    Menu(6);
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(PathExists("KELVANE.BAT"));
    EXPECT_FALSE(PathExists("/srv/bbs/KELVANE.BAT"));
  }
}

// A Linux host: the launcher carries the host's words and goes into a
// folder that exists (a missing one is asked again), with the lines to
// paste into the host beside it.
TEST_F(KvsetupRunTest, ALinuxHostGetsItsLauncherAndTheLinesToPaste) {
  struct Case {
    int entry;
    const char* words;
    const char* pasted;
  } cases[] = {
      {9, "exec \"$door\" K.CFG STDIO SBBS \"$@\"\n", "GAP (extended) DOOR.SYS (52 lines)"},
      {10, "exec \"$door\" K.CFG SBBS \"$@\"\n", "I/O Method                  Socket"},
      {11, "exec \"$door\" K.CFG STDIO NOREADBACK ALIAS \"$@\"\n", "dropFileType: DOOR\n"},
      {12, "exec \"$door\" K.CFG STDIO NOREADBACK ALIAS \"$@\"\n", "dropFileType: DOOR32\n"},
      {13, "exec \"$door\" K.CFG NOREADBACK \"$@\"\n", "<path of DOOR32.SYS>"},
  };
  ::mkdir("door", 0755);
  ::mkdir("launch", 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::filesystem::remove("launch/kelvane.sh");
    WriteWholeFile("K.CFG", "");
    BbsSetup(c.entry, "/bbs/DOOR.SYS", "Sam", "Sysop", "Board", 'Y');
    Menu(3);
    // A door folder that is not there is asked again; Enter alone puts the
    // launcher beside the door, a typed folder elsewhere.
    // The report's folder: Enter for the bank's own (no word), or another.
    FakeType(dir() + "/nodoor\r" + dir() + "/door\r" + (c.entry == 9 ? "\r" : dir() + "/launch\r") +
             (c.entry == 9 ? "\r" : dir() + "/launch\r"));
    FakeType("\r");  // Press ENTER to continue
    Menu(6);
    EXPECT_EQ(Run("K.CFG"), 0);
    const std::string folder = c.entry == 9 ? "door" : "launch";
    const std::string script = ReadWholeFile(folder + "/kelvane.sh");
    EXPECT_NE(script.find("cd " + dir() + "/door || exit 1\n"), std::string::npos) << script;
    std::string words = c.words;
    if (c.entry != 9) words.insert(words.find(" \"$@\""), " REPORTS=" + dir() + "/launch");
    EXPECT_NE(script.find(words), std::string::npos) << script;
    const std::string pasted = ReadWholeFile(folder + "/kelvane-host.txt");
    EXPECT_NE(pasted.find(c.pasted), std::string::npos) << pasted;
    EXPECT_NE(pasted.find(dir() + "/" + folder + "/kelvane.sh"), std::string::npos) << pasted;
    EXPECT_FALSE(PathExists("KELVANE.BAT"));
  }
}

}  // namespace
}  // namespace kv
