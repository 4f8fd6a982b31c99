// A door in local mode, without a drop file or bank: the two windows, a
// caller with 60 minutes, the fake clock at noon, and the local screen's
// transcript.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "driver/local_screen.h"
#include "platform/fake_platform.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

class DoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeReset();
    ResetDoorState();
    WinReset();
    DefineLocalWindows();
    gDoor.BaudRate = 1;
    gDoor.DropType = "LOCAL";
    gDoor.SysopConsole = 1;  // the sysop's own console, as LOCAL gives
    gDoor.AllKeys = AllCharacters();
    gDoor.DoorName = "Kelvane";
    gDoor.DoorVersion = "v1.00";
    gCaller.UserName = "JOHN DOE";
    gCaller.UserFirst = "JOHN";
    gCaller.StartMinutes = 60;
    gDoor.EndMinute = 12 * 60 + 60;
    gDoor.CurrentFg = 7;
    gDoor.ExitQuoteColour = -1;  // no goodbye texts unless a test wants them
    transcript_.clear();
    SetLocalTranscript(&transcript_);
  }

  void TearDown() override {
    SetLocalTranscript(nullptr);
    ResetDoorState();
  }

  // Runs body; true when it ended the program (through ExitDoor).
  template <typename F>
  bool Ends(F body) {
    try {
      body();
    } catch (const ProgramExit&) {
      return true;
    }
    return false;
  }

  // Row text (1-based screen row) without trailing blanks.
  static std::string Row(int row) {
    std::string text = VideoRowText(row - 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  static int AttrAt(int row, int column) { return gVideo.Row(row - 1)[column - 1].attr; }

  std::string transcript_;
};

}  // namespace kv
