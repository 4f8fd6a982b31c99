// The caller's keys from today's terminal programs: DEL, cursor and
// function-key sequences, Alt and Esc, every form of Enter, UTF-8; a
// sequence split over reads; and what an answer gets from them.
#include "doorkit/caller_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "doorkit/door_state.h"

namespace kv {
namespace {

// Each byte fed at its own moment (seconds); the keys joined with "|".
std::string Keys(const std::string& bytes, double gap = 0.001, int utf8 = 0) {
  ResetDoorState();
  gDoor.Utf8Caller = utf8;
  std::string out;
  double now = 100;
  for (char b : bytes) {
    std::string key;
    if (TakeCallerByte(b, now, key)) out += (out.empty() ? "" : "|") + key;
    now += gap;
  }
  return out;
}

TEST(CallerKeysTest, KeysFromTodaysTerminals) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string keys;
  } cases[] = {
      {"plain", "2a", "2|a"},
      {"DEL erases", "12\x7f", "1|2|\b"},
      {"BS erases", "1\b", "1|\b"},
      {"Up arrow", "\x1b[A", ""},
      {"Up with modifier", "\x1b[1;5A2", "2"},
      {"Delete after 2", std::string("2\x1b[3~", 5), "2"},
      {"F1 as ESC O P", "\x1bOP7", "7"},
      {"F5 as ESC [ 15 ~", "\x1b[15~", ""},
      {"Linux console F1", "\x1b[[A9", "9"},
      {"Alt-x", "\x1bxq", "q"},
      {"CR", "5\r", "5|\r"},
      {"CR LF", "5\r\n6", "5|\r|6"},
      {"CR NUL", std::string("5\r\0" "6", 4), "5|\r|6"},
      {"bare LF", "5\n6\n", "5|\r|6|\r"},
      {"two Enters", "\r\r", "\r|\r"},
      {"LF LF", "\n\n", "\r|\r"},
      {"NUL alone", std::string("\0" "7", 2), "7"},
      {"control inside a sequence", "\x1b[1\r", "\r"},
      {"code page 437 bytes", "caf\x82", "c|a|f|\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(Keys(c.bytes), c.keys) << c.name;
}

TEST(CallerKeysTest, EscAloneAndSequencesSplitOverTime) {
  // Esc pressed, then a key a second later: Esc is ignored, the key taken.
  EXPECT_EQ(Keys("\x1bq", 1.0), "q");
  // Esc then [ a second later: a key of its own.
  EXPECT_EQ(Keys("\x1b[", 1.0), "[");
  // A sequence whose bytes come 0.1 s apart is still one key.
  EXPECT_EQ(Keys("\x1b[3~", 0.1), "");
  // Esc, then a letter typed 0.2 s later: not Alt, the letter counts.
  EXPECT_EQ(Keys("\x1bq", 0.2), "q");
  // A sequence that never ends is broken off after 24 bytes.
  EXPECT_EQ(Keys("\x1b[" + std::string(30, '1') + "x"), "1|1|1|1|1|1|1|x");
}

TEST(CallerKeysTest, Utf8CallerKeysBecomeCodePage437) {
  EXPECT_EQ(Keys("caf\xc3\xa9 \xc2\xbd", 0.001, 1), "c|a|f|\x82| |\xab");
  EXPECT_EQ(Keys("\xe2\x82\xac", 0.001, 1), "?");  // the euro sign: not in code page 437
  EXPECT_EQ(Keys("\xc3" "a", 0.001, 1), "a");      // a character broken off is dropped
  EXPECT_EQ(Keys("\xc3\xa9\r\n", 0.001, 1), "\x82|\r");
}

}  // namespace
}  // namespace kv
