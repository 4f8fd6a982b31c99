// Terminal key sequences: every family of terminal the sysop may use, keys
// split across reads, the lone Esc, Alt-letters and what is dropped.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace kv {
namespace {

std::string X(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// All keys the bytes give, fed at once and then settled after a long pause.
std::deque<std::string> Decode(const std::string& bytes) {
  KeyDecoder d;
  std::deque<std::string> keys;
  FeedKeyBytes(d, bytes, 10.0, keys);
  ExpireKeyBytes(d, 20.0, keys);
  return keys;
}

struct Case {
  const char* terminal;
  std::string bytes;
  std::string key;
};

const Case kCases[] = {
    // xterm and its kin; tmux and screen send the same to their panes.
    {"xterm F1", "\x1bOP", X(59)},
    {"xterm F4", "\x1bOS", X(62)},
    {"xterm F5", "\x1b[15~", X(63)},
    {"xterm F7", "\x1b[18~", X(65)},
    {"xterm F8", "\x1b[19~", X(66)},
    {"xterm F10", "\x1b[21~", X(68)},
    {"xterm F12", "\x1b[24~", X(134)},
    {"xterm shift-F3", "\x1b[1;2R", X(61)},
    {"xterm ctrl-F5", "\x1b[15;5~", X(63)},
    {"xterm up (keypad mode)", "\x1bOA", X(72)},
    {"xterm down", "\x1b[B", X(80)},
    {"xterm right", "\x1b[C", X(77)},
    {"xterm left", "\x1bOD", X(75)},
    {"xterm ctrl-left", "\x1b[1;5D", X(75)},
    {"xterm home", "\x1bOH", X(71)},
    {"xterm end", "\x1b[F", X(79)},
    {"keypad enter", "\x1bOM", "\r"},
    {"keypad 7", "\x1bOw", "7"},
    // VT220, rxvt, PuTTY, tmux's Home/End/Ins/Del/PgUp/PgDn.
    {"vt220 F1", "\x1b[11~", X(59)},
    {"vt220 F3", "\x1b[13~", X(61)},
    {"home", "\x1b[1~", X(71)},
    {"rxvt home", "\x1b[7~", X(71)},
    {"insert", "\x1b[2~", X(82)},
    {"delete", "\x1b[3~", X(83)},
    {"end", "\x1b[4~", X(79)},
    {"rxvt end", "\x1b[8~", X(79)},
    {"page up", "\x1b[5~", X(73)},
    {"page down", "\x1b[6~", X(81)},
    // The Linux console.
    {"linux F1", "\x1b[[A", X(59)},
    {"linux F3", "\x1b[[C", X(61)},
    {"linux F5", "\x1b[[E", X(63)},
    {"linux F10", "\x1b[21~", X(68)},
    // Alt sent as Esc and the letter, by every terminal.
    {"alt-x", "\x1bx", X(45)},
    {"alt-X", "\x1bX", X(45)},
    {"alt-n", "\x1bn", X(49)},
    {"alt-q", "\x1bq", X(16)},
    {"alt-a", "\x1b" "a", X(30)},
    {"alt-m", "\x1bm", X(50)},
    // Characters.
    {"letter", "a", "a"},
    {"enter", "\r", "\r"},
    {"line feed", "\n", "\r"},
    {"backspace", "\x7f", "\b"},
    {"ctrl-h", "\b", "\b"},
    {"e acute (UTF-8)", "\xc3\xa9", "\x82"},
    {"box line (UTF-8)", "\xe2\x94\x80", "\xc4"},
    {"lone esc", "\x1b", "\x1b"},
};

TEST(KeyDecoderTest, EveryTerminalsKeysBecomeTheDoorsKeys) {
  for (const Case& c : kCases) {
    std::deque<std::string> keys = Decode(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << c.terminal;
    EXPECT_EQ(keys[0], c.key) << c.terminal;
  }
}

TEST(KeyDecoderTest, KeysSplitAcrossReadsComeWhole) {
  for (const Case& c : kCases) {
    if (c.bytes.size() < 2) continue;
    KeyDecoder d;
    std::deque<std::string> keys;
    double now = 1.0;
    for (char byte : c.bytes) {
      FeedKeyBytes(d, std::string(1, byte), now, keys);
      now += 0.004;  // a few milliseconds apart, as a slow line delivers them
      ExpireKeyBytes(d, now, keys);
    }
    ASSERT_EQ(keys.size(), 1u) << c.terminal;
    EXPECT_EQ(keys[0], c.key) << c.terminal;
  }
}

TEST(KeyDecoderTest, LoneEscIsTheEscKeyAfterAShortWait) {
  KeyDecoder d;
  std::deque<std::string> keys;
  FeedKeyBytes(d, "\x1b", 5.0, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(KeyWaitMs(d, 5.0), 50);
  ExpireKeyBytes(d, 5.02, keys);
  EXPECT_TRUE(keys.empty());
  ExpireKeyBytes(d, 5.051, keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], "\x1b");
  EXPECT_EQ(KeyWaitMs(d, 5.051), -1);
}

TEST(KeyDecoderTest, SeveralKeysInOneRead) {
  std::deque<std::string> keys = Decode("ab\x1b[15~\x1bx\x1b\x1b\x1b[21~\x1b" "1c\r");
  std::deque<std::string> want = {"a", "b", X(63), X(45), "\x1b", "\x1b", X(68), "\x1b", "1", "c", "\r"};
  EXPECT_EQ(keys, want);
}

TEST(KeyDecoderTest, UnknownAndBrokenSequencesAreDroppedWhole) {
  struct Drop {
    const char* what;
    std::string bytes;
  } drops[] = {
      {"unknown CSI", "\x1b[99~"},
      {"shift-tab", "\x1b[Z"},
      {"focus event", "\x1b[I"},
      {"unfinished CSI", "\x1b[1;5"},
      {"broken UTF-8", "\xc3(" + std::string()},  // the '(' stays
      {"stray continuation byte", "\x80"},
      {"Ctrl-@", std::string(1, '\0')},
      {"code point outside code page 437", "\xe2\x82\xac"},
  };
  for (const Drop& d : drops) {
    std::deque<std::string> keys = Decode(d.bytes);
    std::string typed;
    for (const std::string& k : keys) typed += k;
    EXPECT_TRUE(typed.empty() || typed == "(") << d.what << ": " << typed;
  }
  // An endless sequence does not hold the keyboard.
  KeyDecoder d;
  std::deque<std::string> keys;
  FeedKeyBytes(d, "\x1b[" + std::string(100, '1'), 1.0, keys);
  FeedKeyBytes(d, "z", 1.0, keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], "z");
}

}  // namespace
}  // namespace kv
