// The caller's time budget: minutes left across midnight, adjustments,
// chat credit, warnings and the end of the call.
#include "doorkit/call_time.h"

#include <gtest/gtest.h>

#include "doorkit/call_guard.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/status_line.h"
#include "doorkit/door_state.h"
#include "door_fixture.h"

namespace kv {
namespace {

using CallTimeTest = DoorTest;

TEST_F(CallTimeTest, MinutesLeftCountsPastMidnight) {
  gDoor.EndMinute = 1490;  // 23:50 plus 60 minutes
  FakeSetClock(23, 59, 30);
  EXPECT_EQ(MinutesLeft(), 51);
  FakeSetClock(0, 0, 10);
  EXPECT_EQ(MinutesLeft(), 50);
  gDoor.EndMinute = 600;
  FakeSetClock(10, 1, 0);
  EXPECT_EQ(MinutesLeft(), 1439);  // a minute passed unseen: never negative
}

TEST_F(CallTimeTest, AdjustTimeNeverTakesMoreThanIsLeft) {
  float take = -100;
  AdjustTime(take);
  EXPECT_EQ(take, -60);
  EXPECT_EQ(MinutesLeft(), 0);
  float give = 25;
  AdjustTime(give);
  EXPECT_EQ(MinutesLeft(), 25);
  EXPECT_EQ(gDoor.TimeAdjusted, -35);
  float tooMuch = 2000;
  AdjustTime(tooMuch);
  EXPECT_EQ(tooMuch, 1439 - 25);
  EXPECT_EQ(MinutesLeft(), 1439);
  EXPECT_EQ(gDoor.TimeAdjusted, -35 + 1414);
  float none = 0;
  AdjustTime(none);
  EXPECT_EQ(gDoor.TimeAdjusted, -35 + 1414);
}

TEST_F(CallTimeTest, ChatAcrossMidnightCreditsWholeMinutes) {
  FakeSetClock(0, 3, 30);
  float before = gDoor.EndMinute;
  CreditElapsed(23 * 3600 + 58 * 60);
  EXPECT_EQ(gDoor.EndMinute - before, 5);
  EXPECT_EQ(gDoor.TimeAdjusted, 5);
}

TEST_F(CallTimeTest, WarningsComeOnceEachThenTimeIsUp) {
  gDoor.EndMinute = 12 * 60 + 6;
  bool ended = Ends([] {
    for (int i = 0; i < 20; ++i) {
      CheckCall();
      DoorPrint(".", 0, 0, 7);
      FakeAdvance(30);
    }
  });
  EXPECT_TRUE(ended);
  size_t five = transcript_.find("You have 5 minutes remaining.");
  size_t three = transcript_.find("You have 3 minutes remaining.");
  size_t one = transcript_.find("You have 1 minute remaining.");
  size_t up = transcript_.find("Sorry, but your time is up!");
  ASSERT_NE(five, std::string::npos);
  EXPECT_LT(five, three);
  EXPECT_LT(three, one);
  EXPECT_LT(one, up);
  EXPECT_EQ(transcript_.find("You have 5 minutes remaining.", five + 1), std::string::npos);
  EXPECT_EQ(gDoor.LastWarning, 99);
}

TEST_F(CallTimeTest, InputLoopEndsTheCallWhenTimeRunsOut) {
  gDoor.EndMinute = 12 * 60 + 2;
  EXPECT_TRUE(Ends([] { DoorInput("", 0, 0, 7); }));
  EXPECT_NE(transcript_.find("You have 1 minute remaining."), std::string::npos);
  EXPECT_NE(transcript_.find("Sorry, but your time is up!"), std::string::npos);
  EXPECT_EQ(TimeOfDay().substr(0, 5), "12:02");
}

// Daylight saving in New York, 2027: the clocks go from 02:00 to 03:00 on
// 14 March and from 02:00 back to 01:00 on 7 November. The call's minutes,
// its keyboard deadline and its chat credit follow the time that passed,
// while the status line shows the time of day.
TEST_F(CallTimeTest, DaylightSavingNeitherGivesNorTakesMinutes) {
  FakeSetClock(1, 58, 0, 3, 14, 2027);
  gCaller.StartMinutes = 21;
  CommonStepsAfterReading();
  FakeWallJump(3600, 120);
  FakeType("ok\r", 240);
  EXPECT_FALSE(Ends([] { DoorInput("", 0, 0, 7); }));
  EXPECT_EQ(gDoor.InputText, "ok");
  EXPECT_EQ(TimeOfDay(), "03:02:00");
  EXPECT_EQ(MinutesLeft(), 17);
  StatusLine();
  EXPECT_EQ(Row(24).substr(61), "Timeleft :  17");
  EXPECT_EQ(Row(25).substr(73), "03:02");

  ResetDoorState();
  gDoor.BaudRate = 1;
  FakeSetClock(1, 58, 0, 11, 7, 2027);
  gCaller.StartMinutes = 21;
  CommonStepsAfterReading();
  const int chatStart = WholeSeconds();
  FakeWallJump(-3600, 120);
  FakeAdvance(300);
  EXPECT_EQ(TimeOfDay(), "01:03:00");
  EXPECT_EQ(MinutesLeft(), 16);
  CreditElapsed(chatStart);
  EXPECT_EQ(MinutesLeft(), 21);
  EXPECT_EQ(gDoor.TimeAdjusted, 5);
}

}  // namespace
}  // namespace kv
