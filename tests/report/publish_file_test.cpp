// Report files are replaced whole, with the mode asked for, never written
// through a link or over a folder.
#include "report/publish_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "tests/report/report_fixture.h"

namespace kv {
namespace {

mode_t ModeOf(const std::string& name) {
  struct stat st{};
  ::lstat(name.c_str(), &st);
  return st.st_mode;
}

TEST_F(ReportTest, PublishedFileHasTheModeAskedForWhateverTheUmask) {
  const mode_t old = ::umask(077);
  PublishFile(".", "PAGE.HTM", "one", 0644);
  PublishFile("", "PAGE.HTM", "two", 0644);
  ::umask(old);
  EXPECT_EQ(ReadWholeFile("PAGE.HTM"), "two");
  EXPECT_EQ(ModeOf("PAGE.HTM") & 0777, 0644u);
  // Nothing left beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) files += e.path().filename() != "KELVANE.CFG";
  EXPECT_EQ(files, 1);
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

}  // namespace
}  // namespace kv
