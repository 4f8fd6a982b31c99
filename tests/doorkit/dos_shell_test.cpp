// The sysop's DOS shell: the QL40.BSV screen image, the F5 step around the
// command interpreter, the caller's keys and time while it runs, and its
// failures.
#include "doorkit/dos_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "doorkit/door_input.h"
#include "doorkit/door_state.h"
#include "doorkit/status_line.h"
#include "door_fixture.h"
#include "driver/serial.h"
#include "platform/files.h"
#include "remote_line.h"

namespace kv {
namespace {

// A door in its own folder, where QL40.BSV is written.
class DosShellTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    gDoor.ShellAllowed = 1;  // started with SHELL
    char tmpl[] = "/tmp/kvshellXXXXXX";
    dir_ = ::mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    DoorTest::TearDown();
  }

  static bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  // Fills the page with a pattern that differs in every cell.
  static void FillPage() {
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) {
        gVideo.Row(r)[c] = {static_cast<uint8_t>(r * 80 + c), static_cast<uint8_t>(r + c)};
      }
    }
  }

  std::string dir_;
  std::filesystem::path old_;
};

TEST_F(DosShellTest, ScreenImageHasItsLayoutAndComesBack) {
  // The rows stored out of their order, as after a scroll: the image is
  // still in screen order.
  VideoRotateUp(0, kScreenRows - 1);
  VideoRotateUp(3, 10);
  FillPage();
  SaveScreen();
  std::string image = ReadWholeFile("QL40.BSV");
  ASSERT_EQ(image.size(), 4007u);
  EXPECT_EQ(image.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
  EXPECT_EQ(static_cast<uint8_t>(image[7 + 2 * 81]), 81);      // row 2, column 2
  EXPECT_EQ(static_cast<uint8_t>(image[7 + 2 * 81 + 1]), 2);   // its attribute
  EXPECT_EQ(static_cast<uint8_t>(image[4005]), (24 * 80 + 79) & 0xFF);

  VideoPage saved = gVideo;
  VideoReset();
  RestoreScreen();
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      ASSERT_EQ(gVideo.Row(r)[c].ch, saved.Row(r)[c].ch) << r << "," << c;
      ASSERT_EQ(gVideo.Row(r)[c].attr, saved.Row(r)[c].attr) << r << "," << c;
    }
  }
  EXPECT_FALSE(PathExists("QL40.BSV"));
}

TEST_F(DosShellTest, DamagedOrMissingImageIsARunTimeError) {
  std::string good = std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7) + std::string(4000, 'x');
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
    int number;
  } cases[] = {
      {"missing", "", 53},
      {"cut short", good.substr(0, 4006), 62},
      {"wrong mark", "\xFE" + good.substr(1), 5},
      {"wrong length", good.substr(0, 5) + "\x10\x0F" + good.substr(7), 5},
  };
  for (const Case& c : cases) {
    DeleteFile("QL40.BSV");
    if (!c.bytes.empty()) WriteWholeFile("QL40.BSV", c.bytes);
    try {
      RestoreScreen();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, c.number) << c.name;
    }
  }
}

TEST_F(DosShellTest, F5RunsTheShellAndBringsEverythingBack) {
  gDoor.EndMinute = 12 * 60 + 100;
  bool imageDuringShell = false;
  FakeOnShell([&] {
    imageDuringShell = PathExists("QL40.BSV");
    VideoReset();  // the shell's own output covers the terminal
    FakeAdvance(290);
  });
  FakeType("ab");
  FakeTypeExtended(63);  // F5
  // Typed 100 s after the shell: past the prompt's first deadline, inside
  // the one the shell renewed.
  FakeType("c\r", 100);
  float endMinute = gDoor.EndMinute;
  DoorInput("Amount? ", 0, 0, 7);

  EXPECT_EQ(gDoor.InputText, "abc");
  EXPECT_EQ(FakeShellRuns(), 1);
  EXPECT_TRUE(imageDuringShell);
  EXPECT_FALSE(PathExists("QL40.BSV"));
  EXPECT_EQ(gDoor.EndMinute, endMinute);  // the shell's minutes are not given back
  EXPECT_TRUE(Contains(transcript_, "Amount? ab\r\n\r\nSysop has exited to DOS, please wait...\r\n"));
  EXPECT_TRUE(Contains(transcript_, "\r\n\r\nThank you for waiting!\r\nc"));
  // The screen came back from the image: the lines before the shell are there.
  EXPECT_EQ(Row(1), "Amount? ab");
  EXPECT_EQ(Row(3), "Sysop has exited to DOS, please wait...");
  EXPECT_EQ(Row(6), "Thank you for waiting!");
  EXPECT_EQ(Row(7), "c");
  EXPECT_EQ(Row(24).substr(0, 22), "   (Local) JOHN DOE   ");
}

TEST_F(DosShellTest, CallerKeysWaitForTheShellAndStatusLineStaysLocal) {
  RemoteLine line;
  ASSERT_EQ(line.status(), 0);
  int takenDuringShell = -1;
  std::string receivedBeforeShell;
  FakeOnShell([&] {
    // The caller was told to wait before the shell started.
    receivedBeforeShell = line.Received();
    line.Type("42\r");  // the caller types while the sysop is away
    ComInCount(1, takenDuringShell);
    FakeAdvance(60);
  });
  int deadline = 0;
  SysopKey(std::string{'\0', 63}, deadline);  // F5
  EXPECT_EQ(takenDuringShell, 0);  // the port was held: nothing was taken from it

  // Once the port is served again the keys are there for the next answer.
  int waiting = 0;
  for (int i = 0; i < 1000 && ComInCount(1, waiting) == 0 && waiting < 3; ++i) ::usleep(1000);
  EXPECT_EQ(waiting, 3);
  DoorInput("How many? ", 0, 0, 7);
  EXPECT_EQ(gDoor.InputText, "42");

  EXPECT_TRUE(Contains(receivedBeforeShell, "Sysop has exited to DOS, please wait...\r\n"));
  std::string received = receivedBeforeShell + line.Received();
  EXPECT_FALSE(Contains(receivedBeforeShell, "Thank you for waiting!"));
  EXPECT_TRUE(Contains(received, "Thank you for waiting!\r\n"));
  EXPECT_TRUE(Contains(received, "How many? 42\r\n"));
  EXPECT_FALSE(Contains(received, "Timeleft"));
  EXPECT_FALSE(Contains(received, "Quillon"));
  EXPECT_FALSE(Contains(received, "JOHN DOE"));
}

TEST_F(DosShellTest, FailuresGoToTheErrorHandler) {
  // QL40.BSV cannot be written: the shell never starts.
  std::filesystem::create_directory("QL40.BSV");
  FakeTypeExtended(63);
  try {
    DoorInput("? ", 0, 0, 7);
    ADD_FAILURE() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 70);  // a folder in the file's place is refused
  }
  EXPECT_EQ(FakeShellRuns(), 0);

  // The interpreter cannot be started.
  std::filesystem::remove("QL40.BSV");
  FakeOnShell([] { RaiseError(53, "/no/such/shell"); });
  int deadline = 0;
  EXPECT_THROW(DosShell(deadline), BasicError);
  EXPECT_EQ(FakeShellRuns(), 1);
}

}  // namespace
}  // namespace kv
