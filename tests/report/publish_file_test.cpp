// Report files are replaced whole, with the mode asked for, never written
// through a link or over a folder, one at a time or several together.
#include "report/publish_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_replace.h"
#include "platform/platform.h"
#include "tests/report/report_fixture.h"

namespace kv {
namespace {

mode_t ModeOf(const std::string& name) {
  struct stat st{};
  ::lstat(name.c_str(), &st);
  return st.st_mode;
}

// The files in the bank's folder besides the settings file.
int FilesInFolder() {
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) files += e.path().filename() != "KELVANE.CFG";
  return files;
}

TEST_F(ReportTest, PublishedFileHasTheModeAskedForWhateverTheUmask) {
  const mode_t old = ::umask(077);
  PublishFile(".", "PAGE.HTM", "one", 0644);
  PublishFile("", "PAGE.HTM", "two", 0644);
  ::umask(old);
  EXPECT_EQ(ReadWholeFile("PAGE.HTM"), "two");
  EXPECT_EQ(ModeOf("PAGE.HTM") & 0777, 0644u);
  // Nothing left beside it.
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(ReportTest, ALinkOfTheNameIsReplacedNotFollowed) {
  WriteWholeFile("SECRET", "keep");
  ASSERT_EQ(::symlink("SECRET", "PAGE.HTM"), 0);
  // A temporary name planted as a link by someone else is not written through.
  ASSERT_EQ(::symlink("SECRET", (".PAGE.HTM." + std::to_string(::getpid())).c_str()), 0);
  PublishFile(".", "PAGE.HTM", "page", 0644);
  EXPECT_EQ(ReadWholeFile("SECRET"), "keep");
  EXPECT_TRUE(S_ISREG(ModeOf("PAGE.HTM")));
  EXPECT_EQ(ReadWholeFile("PAGE.HTM"), "page");
}

TEST_F(ReportTest, AFolderOfTheNameOrAMissingFolderIsAnError) {
  MakeFolder("PAGE.HTM");
  try {
    PublishFile(".", "PAGE.HTM", "page", 0644);
    FAIL() << "a folder was written over";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 64);
  }
  try {
    PublishFile("no/such/folder", "PAGE.HTM", "page", 0644);
    FAIL() << "no error for a missing folder";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 53);
    EXPECT_NE(std::string(e.what()).find("no/such/folder/PAGE.HTM"), std::string::npos);
  }
}

// Files published together: no name changes before Commit, every one
// with its mode after it, and nothing left beside them.
TEST_F(ReportTest, ABatchRenamesNothingBeforeCommitAndLeavesNoTemporaryFile) {
  WriteWholeFile("A.TXT", "old a");
  const mode_t old = ::umask(077);
  {
    FileBatch batch;
    batch.Publish("A.TXT", "new a", 0644);
    batch.Publish("B.DAT", "new b", 0660);
    EXPECT_EQ(ReadWholeFile("A.TXT"), "old a");
    EXPECT_FALSE(IsFile("B.DAT"));
    batch.Commit();
  }
  ::umask(old);
  EXPECT_EQ(ReadWholeFile("A.TXT"), "new a");
  EXPECT_EQ(ReadWholeFile("B.DAT"), "new b");
  EXPECT_EQ(ModeOf("A.TXT") & 0777, 0644u);
  EXPECT_EQ(ModeOf("B.DAT") & 0777, 0660u);
  EXPECT_EQ(FilesInFolder(), 2);
}

// A batch given up (a later file refused, or dropped before Commit) leaves
// every name as it was and removes its temporary files; a link of a name
// is replaced, not written through.
TEST_F(ReportTest, ABatchGivenUpChangesNoNameAndLeavesNoTemporaryFile) {
  WriteWholeFile("A.TXT", "old a");
  WriteWholeFile("SECRET", "keep");
  ASSERT_EQ(::symlink("SECRET", "LINK.TXT"), 0);
  MakeFolder("FOLDER.TXT");
  {
    FileBatch batch;
    batch.Publish("A.TXT", "new a", 0644);
    batch.Publish("LINK.TXT", "new link", 0644);
    try {
      batch.Publish("FOLDER.TXT", "x", 0644);
      FAIL() << "a folder was written over";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, 64);
    }
  }
  EXPECT_EQ(ReadWholeFile("A.TXT"), "old a");
  EXPECT_TRUE(S_ISLNK(ModeOf("LINK.TXT")));
  {
    FileBatch batch;
    batch.Publish("LINK.TXT", "new link", 0644);
    batch.Commit();
  }
  EXPECT_EQ(ReadWholeFile("SECRET"), "keep");
  EXPECT_TRUE(S_ISREG(ModeOf("LINK.TXT")));
  EXPECT_EQ(ReadWholeFile("LINK.TXT"), "new link");
  EXPECT_EQ(FilesInFolder(), 4) << "A.TXT, SECRET, LINK.TXT and FOLDER.TXT alone";
}

}  // namespace
}  // namespace kv
