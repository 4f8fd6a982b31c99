// Door exit: the goodbye texts and their colours, and the end of the
// program through the one exit path.
#include "doorkit/door_exit.h"

#include <gtest/gtest.h>

#include "doorkit/call_guard.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "door_fixture.h"

namespace kv {
namespace {

using DoorExitTest = DoorTest;

TEST_F(DoorExitTest, NoClosingTextAtAll) {
  gDoor.ExitQuoteColour = -1;
  gDoor.ExitQuote = "Bye";
  EXPECT_TRUE(Ends([] { ExitDoor(); }));
  EXPECT_EQ(transcript_, "");
}

TEST_F(DoorExitTest, OwnClosingTextsWithOneSecondPauses) {
  gDoor.BoardName = "The Board";
  gDoor.ExitQuoteColour = 7;
  gDoor.ExitQuote = "    ";  // blank: the door's own texts
  EXPECT_TRUE(Ends([] { ExitDoor(); }));
  EXPECT_EQ(transcript_,
            "Closing Door . . . Click!\r\n"
            "Returning you to The Board . . . Please wait . . .\r\n");
  EXPECT_EQ(TimeOfDay(), "12:00:03");
  EXPECT_EQ(AttrAt(1, 1), 0x0A);   // "Closing Door" in light green
  EXPECT_EQ(AttrAt(1, 14), 0x0D);  // the dots in light magenta
  EXPECT_EQ(AttrAt(1, 20), 0x0C);  // "Click!" in light red
  EXPECT_EQ(AttrAt(2, 1), 0x0E);
  EXPECT_EQ(AttrAt(2, 28), 0x0D);
  EXPECT_EQ(AttrAt(2, 34), 0x0F);
}

// Once the exit has begun, a check of the call on its way out (a lock wait
// in the settlement with the board) ends nothing a second time: the
// settlement runs once, however the call ended.
TEST_F(DoorExitTest, ChecksOnTheWayOutEndNothingAgain) {
  static int settled;
  settled = 0;
  gDoor.SettleWithBbs = [] {
    ++settled;
    CheckCall();
    CheckCallWhileWaiting(1e6);
  };
  gDoor.EndMinute = 12 * 60;  // no time left either
  FakeHangUpConsole();
  EXPECT_TRUE(Ends([] { CheckCall(); }));
  EXPECT_EQ(settled, 1);
  EXPECT_EQ(gDoor.CarrierLost, 1);
  EXPECT_EQ(transcript_.find("time is up"), std::string::npos);
}

TEST_F(DoorExitTest, QuoteColoursOutsideTheRangeAreReplaced) {
  struct Case {
    int quoteColour, returnColour;
    int quoteAttr, returnAttr;
  } cases[] = {
      {0, 0, 0x0A, 0x0D},
      {16, 31, 0x0A, 0x0D},
      {14, 11, 0x0E, 0x0B},
      {-5, -5, 0x09, 0x09},  // -5 keeps the colour in use
  };
  for (const Case& c : cases) {
    SetUp();
    std::string unused;
    SelectColour(unused, 9, 0);
    gDoor.ExitQuote = "Money talks.";
    gDoor.ExitQuoteColour = c.quoteColour;
    gDoor.ReturnText = "Back you go";
    gDoor.ReturnTextColour = c.returnColour;
    EXPECT_TRUE(Ends([] { ExitDoor(); }));
    EXPECT_EQ(transcript_, "Money talks.\r\nBack you go\r\n");
    EXPECT_EQ(AttrAt(1, 1), c.quoteAttr) << c.quoteColour;
    EXPECT_EQ(AttrAt(2, 1), c.returnAttr) << c.returnColour;
  }
}

}  // namespace
}  // namespace kv
