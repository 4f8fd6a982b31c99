// The settings file as the installer reads and writes it: the golden file
// both programs' tests read, the reading rules for every line, the errors
// that name the file and the line, and writes that never leave a file half
// written.
#include "setup/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "platform/platform.h"
#include "platform/file_replace.h"
#include "setup_fixture.h"

namespace kv {
namespace {

using SettingsFileTest = SetupTest;

// KV_SOURCE_DIR has to be a string literal to join with the text after it. It also has to be an
// absolute path, since the fixture moves the current directory to a temporary folder before each
// test.
const std::string kGolden = KV_SOURCE_DIR "/tests/fixtures/KELVANE.CFG";

SetupSettings GoldenSettings() {
  SetupSettings s;
  s.DropFilePath = "/srv/bbs/node1/DORINFO1.DEF";
  s.BoardName = "The Golden Anchor BBS";
  s.SysopFirst = "Sam";
  s.SysopLast = "Sysop";
  s.Bank = {60, 300, 32767, 60, 1000, 30, 500, 5, 30, 500, 2, 250};
  return s;
}

// Puts five text lines in front, so numbers[i] becomes line i + 6 of the file and lands in
// Bank[i].
std::string WithNumberLines(const std::vector<std::string>& numbers) {
  std::string text = "DOOR.SYS\r\nBoard\r\nA\r\nB\r\nkept\r\n";
  for (const std::string& n : numbers) text += n + "\r\n";
  return text;
}

TEST_F(SettingsFileTest, TheGoldenFileReadsAndWritesBackByteForByte) {
  const std::string golden = ReadWholeFile(kGolden);
  SetupSettings read = ParseSettings(golden, kGolden);
  SetupSettings expected = GoldenSettings();
  EXPECT_EQ(read.DropFilePath, expected.DropFilePath);
  EXPECT_EQ(read.BoardName, expected.BoardName);
  EXPECT_EQ(read.SysopFirst, expected.SysopFirst);
  EXPECT_EQ(read.SysopLast, expected.SysopLast);
  EXPECT_EQ(read.Reserved, "");
  EXPECT_EQ(read.Bank, expected.Bank);
  // The text is made from the expected values rather than from what was read, so a mistake in
  // reading cannot be cancelled out by the same mistake in writing.
  EXPECT_EQ(SettingsText(expected), golden);
}

TEST_F(SettingsFileTest, WrittenFilesHaveSeventeenCrLfLinesInPlainDecimal) {
  SetupSettings s;
  s.Reserved = "as it was read";
  s.Bank = {-5, 0, 32767, -32768, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(SettingsText(s),
            "\r\n\r\n\r\n\r\nas it was read\r\n-5\r\n0\r\n32767\r\n-32768\r\n"
            "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
  // A value a sysop wrote that the bank screen cannot type (a fraction, a
  // figure past 16 bits) is written back as the same number.
  s.Bank = {2.5f, 100000, 0.1f, -0.0f, 3.4028235e38f, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(SettingsText(s).substr(24),
            "2.5\r\n100000\r\n0.1\r\n0\r\n3.4028235e+38\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
}

TEST_F(SettingsFileTest, NumberLinesAreRead) {
  struct {
    std::string line;
    float value;
  } cases[] = {
      {"30", 30},          {" 30 minutes", 30}, {"\t-5", -5},       {"+7", 7},
      {"", 0},             {"   ", 0},          {"32767", 32767}, {"-32768", -32768},
      {"0007", 7},         {"12 3", 12},        {"2.5", 2.5f},     {".5", 0.5f},
      {"1e2", 100},        {"40000", 40000},    {"-32769", -32769}, {"1e999", 3.4028235e38f},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines(12, "1");
    lines[1] = c.line;
    SetupSettings s = ParseSettings(WithNumberLines(lines), "K.CFG");
    EXPECT_EQ(s.Bank[1], c.value) << "\"" << c.line << "\"";
    EXPECT_EQ(s.Bank[0], 1);
    EXPECT_EQ(s.Bank[2], 1) << "an empty line does not pull the next number up";
  }
}

TEST_F(SettingsFileTest, ShortFilesLinesAndLineEndsOfEitherKind) {
  SetupSettings s = ParseSettings("", "K.CFG");
  EXPECT_EQ(s.DropFilePath, "");
  EXPECT_EQ(s.Bank, (std::array<float, 12>{}));

  s = ParseSettings("D\nB\nF\nL\nR\n10\n20", "K.CFG");
  EXPECT_EQ(s.SysopLast, "L");
  EXPECT_EQ(s.Reserved, "R");
  EXPECT_EQ(s.Bank[1], 20);
  EXPECT_EQ(s.Bank[2], 0);  // past the end of the file

  // Lines 1 to 5 are kept whole (less the blanks that end lines 1 to 4,
  // which the door drops too), so that saving the file again (after a "Y"
  // on the bank screen alone) gives the door the same path and names.
  const std::string longPath = "/srv/bbs/nodes/node-one/with/a/long/path/to/the/DORINFO1.DEF";
  const std::string longBoard(40, 'B');
  s = ParseSettings(longPath + "\r\n" + longBoard + "\r\nF\r\nL\r\n" + std::string(30, 'R') + "\r\n", "K.CFG");
  EXPECT_EQ(s.DropFilePath, longPath);
  EXPECT_EQ(s.BoardName, longBoard);
  EXPECT_EQ(s.Reserved, std::string(30, 'R'));
}

TEST_F(SettingsFileTest, ALineThatHoldsNoNumberNamesTheFileAndTheLine) {
  struct {
    int line;
    std::string text;
    int error;
    std::string says;
  } cases[] = {
      {7, "abc", 13, "KELVANE.CFG, line 7: \"abc\" is not a number"},
      {13, "2.5.1", 13, "KELVANE.CFG, line 13: \"2.5.1\" is not a number"},
      {6, "-", 13, "KELVANE.CFG, line 6: \"-\" is not a number"},
      {17, "5x", 13, "KELVANE.CFG, line 17: \"5x\" is not a number"},
      {8, "1e", 13, "KELVANE.CFG, line 8: \"1e\" is not a number"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines(12, "1");
    lines[static_cast<size_t>(c.line - 6)] = c.text;
    try {
      ParseSettings(WithNumberLines(lines), "KELVANE.CFG");
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, c.error) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST_F(SettingsFileTest, AnyBytesEitherReadOrGiveTheNumberError) {
  std::mt19937 random(20261214);
  const std::string alphabet = "0123456789+- \t\r\nab.\x01\xC4";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) {
      bytes.push_back(round % 2 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()]);
    }
    try {
      SetupSettings s = ParseSettings(bytes, "R.CFG");
      // What was read writes back to a file that reads the same again.
      SetupSettings again = ParseSettings(SettingsText(s), "R.CFG");
      EXPECT_EQ(again.Bank, s.Bank);
      EXPECT_EQ(again.Reserved, s.Reserved);
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, 13) << e.what();
    }
  }
}

TEST_F(SettingsFileTest, WritingReplacesTheFileAndKeepsItsPermissions) {
  WriteWholeFile("KELVANE.CFG", "old\r\n");
  ::chmod("KELVANE.CFG", 0600);
  ::symlink("KELVANE.CFG", "LINK.CFG");
  // WriteSettings takes no arguments: both the file name and the values come from gSetup. Naming
  // the link checks that the write goes through to the file behind it.
  gSetup.SettingsFileName = "LINK.CFG";
  gSetup.Settings = GoldenSettings();
  WriteSettings();
  EXPECT_EQ(ReadWholeFile("KELVANE.CFG"), ReadWholeFile(kGolden));
  struct stat st;
  // lstat looks at the link itself, where stat would follow it. Renaming a new file over the
  // link's own name would leave a regular file here.
  ASSERT_EQ(::lstat("LINK.CFG", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link still names the settings file";
  ASSERT_EQ(::stat("KELVANE.CFG", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Without root the ownership part is skipped, since chown to another user would fail.
  if (::geteuid() == 0) {  // only root may give a file away
    ASSERT_EQ(::chown("KELVANE.CFG", 4321, 4321), 0);
    WriteSettings();
    ASSERT_EQ(::stat("KELVANE.CFG", &st), 0);
    EXPECT_EQ(st.st_uid, 4321u) << "the board's user still owns its settings file";
    EXPECT_EQ(st.st_gid, 4321u);
  }
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    // Looks for a name with something added after ".CFG."; the settings file and the link end in
    // ".CFG" and do not match.
    EXPECT_EQ(entry.path().filename().string().find(".CFG."), std::string::npos)
        << "a temporary file was left: " << entry.path();
  }
}

TEST_F(SettingsFileTest, AFailedWriteLeavesEverythingAsItWas) {
  // The names fail for different reasons: a folder that is missing, a file used as a folder, a
  // folder as the target, and a device that is not a regular file.
  struct {
    std::string name;
    int error;
  } cases[] = {
      {"nofolder/KELVANE.CFG", 53},
      {"KELVANE.CFG/x", 76},  // a file where a folder should be
      {"folder", 64},
      {"/dev/null", 64},
  };
  WriteWholeFile("KELVANE.CFG", "old\r\n");
  ::mkdir("folder", 0755);
  for (const auto& c : cases) {
    try {
      ReplaceFile(c.name, "new\r\n");
      ADD_FAILURE() << c.name << " was written";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, c.error) << c.name;
      // The message has to carry the name as it was given, so the user can tell which file failed.
      EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ReadWholeFile("KELVANE.CFG"), "old\r\n");
  int entries = 0;
  // The iterator leaves out "." and "..", so the two entries are KELVANE.CFG and folder. Counting
  // them catches a leftover file whatever its name.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 2) << "no temporary file is left behind";
}

TEST_F(SettingsFileTest, ALaunchScriptIsExecutable) {
  ReplaceFile("run.sh", "#!/bin/sh\n", true);
  struct stat st;
  ASSERT_EQ(::stat("run.sh", &st), 0);
  // The mask drops the file type bits from st_mode. The third argument of ReplaceFile asks for an
  // executable file, and a new one must have exactly this mode.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

}  // namespace
}  // namespace kv
