// Reading a shown text into pieces: the edge cases the screen and the
// measuring of a text must agree on.
#include "doorkit/at_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "doorkit/caller_text.h"

namespace kv {
namespace {

// The pieces of a text written out one per entry: "T:abc" text, "C:abc"
// caller text, "X12" colour (background, foreground), "b" "i" "n" the
// attribute codes, "M:@X@" a macro, "-" nothing.
std::string Pieces(const std::string& text) {
  std::string out;
  AtCodeReader reader(text);
  AtPiece p;
  size_t expectBegin = 0;
  while (reader.Next(p)) {
    EXPECT_EQ(p.begin, expectBegin) << text;  // pieces cover the text in order
    EXPECT_GT(p.end, p.begin) << text;
    expectBegin = p.end;
    if (!out.empty()) out += " ";
    switch (p.kind) {
      case AtKind::kText: out += "T:" + std::string(p.text); break;
      case AtKind::kCallerText: out += "C:" + std::string(p.text); break;
      case AtKind::kColour: out += "X" + std::to_string(p.bg) + "," + std::to_string(p.fg); break;
      case AtKind::kBlink: out += "b"; break;
      case AtKind::kInverse: out += "i"; break;
      case AtKind::kNormal: out += "n"; break;
      case AtKind::kMacro: out += "M:" + std::string(p.text); break;
      case AtKind::kNothing: out += "-"; break;
    }
  }
  EXPECT_EQ(expectBegin, text.size()) << text;
  return out;
}

TEST(AtCodesTest, TextsReadIntoPieces) {
  const std::string mark(1, kCallerTextStart), unmark(1, kCallerTextEnd);
  struct Case {
    std::string text;
    const char* pieces;
  } cases[] = {
      {"", ""},
      {"plain", "T:plain"},
      {"@X1Ehi", "X1,14 T:hi"},
      {"@XgA", "X0,10"},                     // a digit that is not hexadecimal counts as 0
      {"@X0", "X0,0"},                       // a colour code cut short at the end
      {"@X", "X0,0"},
      {"@Xb@Xi@Xn", "b i n"},
      {"a@@b", "T:a - T:b"},                 // a doubled "@" shows nothing
      {"x@y", "T:x -"},                      // a lone "@" takes the character after it
      {"end@", "T:end -"},                   // a lone "@" at the end of the text
      {"@USER@!", "M:@USER@ T:!"},
      {"@NOSUCH@", "M:@NOSUCH@"},            // unknown macros are the reader's too
      {"a @USER@", "T:a  M:@USER@"},         // a macro at the end of the text
      {"@X@USER@", "X0,0 T:SER -"},          // "@X" always takes two digits
      {"hi " + mark + "@X0E@CLS@" + unmark + "!", "T:hi  C:@X0E@CLS@ T:!"},
      {mark + "never closed @USER@", "C:never closed @USER@"},
  };
  for (const Case& c : cases) EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
}

// Ordinary text ends exactly at a code or a caller's text wherever it lies
// in a long text: first, in the middle of a 16-byte step, on its edge, in
// the last bytes.
TEST(AtCodesTest, OrdinaryTextEndsAtTheFirstCodeAnywhere) {
  const std::string mark(1, kCallerTextStart);
  for (size_t length : {15, 16, 17, 33, 47}) {
    for (size_t at = 0; at + 1 < length; ++at) {
      const std::string before(at, 'a');
      const std::string after(length - at - 1, 'b');
      std::string colour = before + "@X12" + after;
      std::string want = (before.empty() ? "" : "T:" + before + " ") + "X1,2";
      if (!after.empty()) want += " T:" + after;
      EXPECT_EQ(Pieces(colour), want) << colour;
      const std::string caller = before + mark + after;
      EXPECT_EQ(Pieces(caller), (before.empty() ? "" : "T:" + before + " ") + "C:" + after) << caller;
    }
  }
}

}  // namespace
}  // namespace kv
