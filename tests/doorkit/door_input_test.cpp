// Door input: hot keys and lines, the filter, echo, the keyboard time-out,
// keys from the caller, the pause.
#include "doorkit/door_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "door_fixture.h"
#include "remote_line.h"

namespace kv {
namespace {

using DoorInputTest = DoorTest;

TEST_F(DoorInputTest, LineInputEchoesAndReturnsOnEnter) {
  FakeType("ab\b\bcd\r");
  DoorInput("Name? ", 0, 0, 14);
  EXPECT_EQ(gDoor.InputText, "cd");
  EXPECT_EQ(Row(1), "Name? cd");
  EXPECT_EQ(gDoor.LineCount, 1);  // the prompt reset it; Enter's line end counts
}

TEST_F(DoorInputTest, AnswersFollowTheirLimits) {
  struct Case {
    const char* keys;
    int maxLen;
    const char* valid;
    int filter;
    const char* answer;
  } cases[] = {
      {"\r", 0, "", 0, ""},                  // Enter alone
      {"xqy\r", -1, "yq", 0, "q"},           // hot key: first accepted key, no Enter
      {"\r", -1, "abc", 0, ""},              // Enter at a hot key prompt
      {"1234\r", 2, "1234", 0, "12"},        // a third character is ignored
      {"1a2\r", 0, "0123456789", 0, "12"},   // keys outside the valid keys are ignored
      {"\x01\x1b" "a\r", 0, nullptr, 1, "a"},  // control keys filtered
      {"\x7f\r", 0, nullptr, 1, "\x7f"},     // 127 passes the filter
      {"caf\x82 \xab\r", 0, nullptr, 1, "caf\x82 \xab"},  // code page 437's letters pass it too
      {"\x01\r", 0, nullptr, 0, "\x01"},     // no filter: control keys are text
      {"\b\bx\r", 0, nullptr, 0, "x"},       // backspace on an empty line
  };
  for (const Case& c : cases) {
    SetUp();
    gDoor.FilterControlKeys = c.filter;
    FakeType(c.keys);
    DoorInput("", 0, c.maxLen, 7, c.valid != nullptr ? c.valid : AllCharacters());
    EXPECT_EQ(gDoor.InputText, c.answer) << c.keys;
  }
}

TEST_F(DoorInputTest, RejectedKeysDoNotEchoNorRenewTheDeadline) {
  gCaller.PageBell = -1;
  for (int minute = 1; minute <= 6; ++minute) FakeType("z", 60);
  EXPECT_TRUE(Ends([] { DoorInput("? ", 0, 3, 7, "0123456789"); }));
  EXPECT_NE(transcript_.find("Sorry, but your keyboard time has expired!"), std::string::npos);
  EXPECT_EQ(transcript_.find('z'), std::string::npos);
  EXPECT_EQ(FakeBeeps(), 2);  // the bell: two tones
}

TEST_F(DoorInputTest, AcceptedKeysRenewTheDeadline) {
  gDoor.EndMinute = 12 * 60 + 100;
  FakeType("a", 200);
  FakeType("b", 200);
  FakeType("\r", 200);
  DoorInput("", 0, 0, 7);
  EXPECT_EQ(gDoor.InputText, "ab");
}

TEST_F(DoorInputTest, KeyboardTimeOutWorksJustBeforeMidnight) {
  FakeSetClock(23, 58, 0);
  gDoor.EndMinute = 23 * 60 + 58 + 60;
  EXPECT_TRUE(Ends([] { DoorInput("", 0, 0, 7); }));
  EXPECT_EQ(TimeOfDay(), "00:03:00");
}

// A local console that goes away ends the call through the carrier-loss
// steps at once, not at the keyboard time-out.
TEST_F(DoorInputTest, ConsoleHangUpEndsALocalCallAtOnce) {
  const double before = MonotonicSeconds();
  FakeHangUpConsole();
  EXPECT_TRUE(Ends([] { DoorInput("What? ", 0, 2, 10); }));
  EXPECT_NE(transcript_.find("Carrier Dropped..."), std::string::npos);
  EXPECT_EQ(transcript_.find("keyboard time has expired"), std::string::npos);
  EXPECT_EQ(gDoor.CarrierLost, 1);
  EXPECT_LT(MonotonicSeconds() - before, 1);
}

TEST_F(DoorInputTest, SuppressedLineEndIsUsedOnce) {
  gDoor.SuppressLineEnd = 1;
  FakeType("y");
  DoorInput("", 0, -1, 7);
  EXPECT_EQ(gDoor.SuppressLineEnd, 0);
  EXPECT_EQ(transcript_, "y");
}

TEST_F(DoorInputTest, SysopKeysToggleSwitches) {
  FakeTypeExtended(61);  // F3
  FakeTypeExtended(61);
  FakeTypeExtended(45);  // Alt-X
  FakeType("\r");
  gCaller.SysopNext = -1;
  DoorInput("", 0, 0, 7);
  EXPECT_EQ(gCaller.PrinterFlag, 0);
  EXPECT_EQ(gCaller.ExitToDos, -1);
  EXPECT_EQ(gCaller.SysopNext, 0);
}

TEST_F(DoorInputTest, F8SendsTheCallerBack) {
  gDoor.BoardName = "Test BBS";
  FakeTypeExtended(66);
  EXPECT_TRUE(Ends([] { DoorInput("", 0, 0, 7); }));
  EXPECT_NE(transcript_.find("Sysop requested you return to Test BBS..."), std::string::npos);
}

TEST_F(DoorInputTest, ChatCreditsItsMinutesAndRestoresTheInput) {
  gDoor.SysopName = "SAM SYSOP";
  FakeType("ab");
  FakeTypeExtended(68);      // F10
  FakeType("h", 1);
  FakeType("i", 200);
  FakeType("!", 200);
  FakeType("\x1b", 20);  // Esc seven minutes after F10
  FakeType("c\r");
  float before = gDoor.EndMinute;
  DoorInput("? ", 0, 0, 7);
  EXPECT_EQ(gDoor.InputText, "abc");
  EXPECT_EQ(gDoor.EndMinute - before, 7);
  EXPECT_NE(transcript_.find("Hello, JOHN DOE. This is SAM SYSOP. hi!"), std::string::npos);
  EXPECT_NE(transcript_.find("Sysop ended chat at 12:07"), std::string::npos);
}

// Ends the test program when the body has not returned within the time:
// a loop that never reads a key again would otherwise hang the run.
template <typename F>
void WithinSeconds(int seconds, F body) {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> held(lock);
    if (!done.wait_for(held, std::chrono::seconds(seconds), [&] { return finished; })) {
      std::fprintf(stderr, "the input loop never came back\n");
      std::_Exit(1);
    }
  });
  body();
  {
    std::lock_guard<std::mutex> held(lock);
    finished = true;
  }
  done.notify_all();
  watchdog.join();
}

// A chat line that reaches column 79: its last word moves to a new line on
// both screens; a line with no blank is left whole and typing goes on.
TEST_F(DoorInputTest, ChatLinesWrapAtTheEdge) {
  gDoor.SysopName = "SAM SYSOP";
  const std::string word(72, 'w');
  const std::string solid(78, 'x');
  FakeType("\rhello " + word + "!\r" + solid + "yz\rok\x1b");
  WithinSeconds(10, [] { DoorInput("", 5, 0, 7); });
  EXPECT_EQ(FakeKeysPending(), 0);  // every key was read, Esc last
  // Rows: 1-3 empty, 4 the start, 5 empty, 6 the greeting, then the lines.
  EXPECT_EQ(Row(7), "hello");
  EXPECT_EQ(Row(8), word + "!");
  EXPECT_EQ(Row(9), solid + "yz");  // not broken: it runs to the edge
  EXPECT_EQ(Row(11), "ok");  // the local window wrapped at the edge, then Enter
  EXPECT_NE(transcript_.find(solid + "yz"), std::string::npos);
}

TEST_F(DoorInputTest, CallerKeysArriveOverTheLine) {
  RemoteLine line;
  line.Type("dt\r");
  DoorInput("What? ", 0, 2, 10);
  EXPECT_EQ(gDoor.InputText, "dt");
  std::string received = line.Received();
  EXPECT_NE(received.find("What? "), std::string::npos);
  EXPECT_NE(received.find("dt\r\n"), std::string::npos);
}

// A pause lasts its seconds, across midnight and across a change of the
// wall clock alike (here the end of daylight saving, an hour back).
TEST_F(DoorInputTest, PauseLastsItsSecondsWhateverTheClockShows) {
  FakeSetClock(23, 59, 58);
  Pause(5);
  EXPECT_EQ(TimeOfDay(), "00:00:03");
  FakeSetClock(1, 59, 58, 11, 7, 2027);
  FakeWallJump(-3600, 2);
  double before = MonotonicSeconds();
  Pause(3);
  EXPECT_EQ(MonotonicSeconds() - before, 3);
  EXPECT_EQ(TimeOfDay(), "01:00:01");
}

}  // namespace
}  // namespace kv
