// Caller text is shown as typed: no code or macro expanded, no control
// byte passed on, on the caller's screen and on the sysop's.
#include "doorkit/caller_text.h"

#include <gtest/gtest.h>

#include "doorkit/macros.h"
#include "doorkit/status_line.h"
#include "door_fixture.h"
#include "remote_line.h"

namespace kv {
namespace {

using CallerTextTest = DoorTest;

// What the caller has received once at least n bytes have come (the
// driver may still be sending when the print returns).
std::string ReceivedAtLeast(RemoteLine& line, size_t n) {
  std::string out;
  for (int i = 0; i < 100 && out.size() < n; ++i) out += line.Received();
  return out;
}

TEST_F(CallerTextTest, CodesAndMacrosShowAsTyped) {
  RemoteLine line;
  ASSERT_EQ(line.status(), 0);
  gDoor.AnsiOn = 1;
  const std::string forged[] = {"@CLS@You have a message from SYSOP", "@X00hidden",
                                "@WAIT@@WAIT@@WAIT@", "@CLS@MALLORY", "a@@b @USER@ @X"};
  for (const std::string& text : forged) {
    SCOPED_TRACE(text);
    transcript_.clear();
    DoorPrint("@X0ENote: " + CallerText(text) + "@X0F!", 0, 1, 7);
    EXPECT_EQ(transcript_, "Note: " + text + "!\r\n");
    const std::string sent = "\x1b[0;37;40m\x1b[1;33;40mNote: " + text + "\x1b[1;37;40m!\r\n";
    EXPECT_EQ(ReceivedAtLeast(line, sent.size()), sent);
    EXPECT_EQ(PlainText("Note: " + CallerText(text)), "Note: " + text);
  }
  EXPECT_EQ(FakeKeysPending(), 0);
  EXPECT_NE(Row(1), "");  // nothing cleared the screen
}

TEST_F(CallerTextTest, ControlBytesAreShownHarmlessly) {
  RemoteLine line;
  ASSERT_EQ(line.status(), 0);
  gCaller.UserName = "\x1b[2J\x07MAL\x0fLORY\x7f";
  DoorPrint("From " + CallerText(gCaller.UserName) + " via @USER@", 0, 0, -5);
  const std::string sent = "From ?[2J?MAL?LORY? via ?[2J?MAL?LORY?";
  EXPECT_EQ(ReceivedAtLeast(line, sent.size()), sent);
  EXPECT_EQ(FakeBeeps(), 0);
  StatusLine();
  EXPECT_EQ(Row(24).substr(0, 25), "   (19200) ?[2J?MAL?LORY?");
}

// Bytes 80h-9Fh are the C1 controls (9Bh the 8-bit CSI) on a terminal
// that takes the line's bytes raw: there they reach the caller as "?". A
// UTF-8 caller gets them as their code page 437 letters, and so does the
// local screen of a local call.
TEST_F(CallerTextTest, C1ControlsNeverReachARawLine) {
  const std::string name = std::string("M\x81ller \x9b" "2J\x90q\x9d");
  {
    RemoteLine line;
    ASSERT_EQ(line.status(), 0);
    DoorPrint(CallerText(name), 0, 0, -5);
    EXPECT_EQ(ReceivedAtLeast(line, 13), "M?ller ?2J?q?");
  }
  gDoor.Utf8Caller = 1;
  EXPECT_EQ(HarmlessText(name), name);
  gDoor.Utf8Caller = 0;
  gDoor.BaudRate = 1;
  EXPECT_EQ(HarmlessText(name), name);
}

}  // namespace
}  // namespace kv
