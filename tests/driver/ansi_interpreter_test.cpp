// The sequence parser on its own: which bytes it swallows, which it hands
// back, and the parameters it collects.
#include "driver/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

// Feeds all bytes but the last and expects each to be swallowed; returns
// the event of the last.
AnsiEvent FeedSequence(AnsiParser& parser, const std::string& bytes) {
  // The text needs at least one byte, because back() is read after the loop; writing the bound as
  // i + 1 keeps the unsigned arithmetic from going below zero.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    EXPECT_EQ(AnsiFeed(parser, static_cast<uint8_t>(bytes[i])), AnsiEvent::kSwallowed)
        << "byte " << i << " of " << bytes.substr(1);
  }
  return AnsiFeed(parser, static_cast<uint8_t>(bytes.back()));
}

// The two semicolons move index from 0 to 2, and the leading zero of 034 does not make it octal.
// The values stay readable after the final byte, while the state is already normal again.
TEST(AnsiInterpreterTest, CollectsParametersUpToTheFinalByte) {
  AnsiParser parser;
  ASSERT_EQ(FeedSequence(parser, "\033[12;034;5H"), AnsiEvent::kFinal);
  EXPECT_EQ(parser.state, AnsiParser::kNormal);
  EXPECT_EQ(parser.index, 2);
  EXPECT_EQ(parser.params[0], 12);
  EXPECT_EQ(parser.params[1], 34);
  EXPECT_EQ(parser.params[2], 5);
  EXPECT_EQ(AnsiCurrentParam(parser), 5);
  EXPECT_EQ(AnsiFeed(parser, 'x'), AnsiEvent::kPlain);
}

TEST(AnsiInterpreterTest, EqualsSignIsIgnored) {
  AnsiParser parser;
  ASSERT_EQ(FeedSequence(parser, "\033[=7h"), AnsiEvent::kFinal);
  EXPECT_EQ(AnsiCurrentParam(parser), 7);
}

TEST(AnsiInterpreterTest, AnEscapeStartsAFreshSequence) {
  AnsiParser parser;
  // Leaves 5 and 6 behind, so the zeros below show that a new ESC clears old values as well as the
  // index.
  FeedSequence(parser, "\033[5;6H");
  ASSERT_EQ(FeedSequence(parser, "\033[H"), AnsiEvent::kFinal);
  EXPECT_EQ(parser.index, 0);
  EXPECT_EQ(parser.params[0], 0);
  EXPECT_EQ(parser.params[1], 0);
}

TEST(AnsiInterpreterTest, ParametersAreCappedInValueAndNumber) {
  AnsiParser parser;
  // Forty nines would overflow an int if simply accumulated, so the value has to stop at the cap
  // while digits still arrive.
  ASSERT_EQ(FeedSequence(parser, "\033[" + std::string(40, '9') + ";65536A"), AnsiEvent::kFinal);
  EXPECT_EQ(parser.params[0], kAnsiParamCap);
  EXPECT_EQ(parser.params[1], kAnsiParamCap);

  ASSERT_EQ(FeedSequence(parser, "\033[1;2;3;4;5;6;7;8;9;10;11;12;13m"), AnsiEvent::kFinal);
  EXPECT_EQ(parser.index, kAnsiMaxParams - 1);
  for (int i = 0; i < kAnsiMaxParams - 1; ++i) EXPECT_EQ(parser.params[i], i + 1);
  // Surplus parameters must not move index past the last slot; the value that slot ends with is
  // left open, apart from the cap.
  EXPECT_LE(parser.params[kAnsiMaxParams - 1], kAnsiParamCap);
}

TEST(AnsiInterpreterTest, EscapeWithoutBracketHandsBackTheNextByte) {
  AnsiParser parser;
  EXPECT_EQ(AnsiFeed(parser, 27), AnsiEvent::kSwallowed);
  EXPECT_EQ(AnsiFeed(parser, 'Q'), AnsiEvent::kPlain);
  // The Q used up the ESC, so this bracket opens nothing.
  EXPECT_EQ(AnsiFeed(parser, '['), AnsiEvent::kPlain);
  // A second ESC is itself the byte handed back.
  EXPECT_EQ(AnsiFeed(parser, 27), AnsiEvent::kSwallowed);
  EXPECT_EQ(AnsiFeed(parser, 27), AnsiEvent::kPlain);
}

TEST(AnsiInterpreterTest, ResetDropsAHalfReadSequence) {
  AnsiParser parser;
  FeedSequence(parser, "\033[3;4");
  AnsiReset(parser);
  EXPECT_EQ(AnsiFeed(parser, 'A'), AnsiEvent::kPlain);
  EXPECT_EQ(parser.params[0], 0);
}

}  // namespace
}  // namespace kv
