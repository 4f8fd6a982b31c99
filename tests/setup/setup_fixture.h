// KVSETUP in-process: a fresh temporary folder as the current directory,
// the fake clock and keyboard, a blank video page and fresh installer state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/fake_platform.h"
#include "platform/files.h"
#include "platform/video.h"
#include "setup/setup_state.h"
#include "setup/text_screen.h"

namespace kv {

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeReset();
    ScreenReset();
    ResetSetupState();
    char tmpl[] = "/tmp/kvsetupXXXXXX";
    dir_ = ::mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }

  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // One extended key: character 0 and the scan code.
  static void TypeExtended(int scan) { FakeTypeExtended(scan); }
  static constexpr int kUp = 72;
  static constexpr int kDown = 80;

  // The text of a 1-based screen row, trailing blanks removed.
  static std::string Row(int row) {
    std::string text = VideoRowText(row - 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // The whole page as rows separated by line ends, for failure messages.
  static std::string Page() {
    std::string page;
    for (int r = 1; r <= kScreenRows; ++r) page += Row(r) + "\n";
    return page;
  }
  // The attribute of a 1-based cell.
  static int Attr(int col, int row) { return gVideo.Row(row - 1)[col - 1].attr; }
  static char Ch(int col, int row) { return static_cast<char>(gVideo.Row(row - 1)[col - 1].ch); }
  // The first 1-based row that holds text, or 0.
  static int RowWith(const std::string& text) {
    for (int r = 1; r <= kScreenRows; ++r) {
      if (Row(r).find(text) != std::string::npos) return r;
    }
    return 0;
  }

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::filesystem::path old_;
};

}  // namespace kv
