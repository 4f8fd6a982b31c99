// The colours of the bank's screens, read off the local video page: each
// call stops at the screen under test (no more keys, so the keyboard
// time-out ends the call and the screen stays), and chosen texts on it must
// stand in their attributes (background * 16 + foreground, +128 blinking).
#include <ostream>
#include <string>
#include <vector>

#include "platform/video.h"
#include "tests/bank/call_fixture.h"

namespace kv {
namespace {

struct Check {
  const char* text;  // first match on rows 1-23
  int offset;        // the character checked, from the start of text
  int attr;
};

struct ColourScreen {
  const char* name;
  Preset preset;
  const char* keys;
  std::vector<Check> checks;
};

// The attribute at text's first match plus offset on the bank's window
// (rows 1-23, above the status line); -1 when the text is not shown.
int AttrOf(const std::string& text, int offset) {
  for (int row = 0; row < 23; ++row) {
    size_t at = VideoRowText(row).find(text);
    if (at != std::string::npos) {
      return gVideo.Row(row)[static_cast<int>(at) + offset].attr;
    }
  }
  return -1;
}

const std::string kAnsiRule4(4, '\xC4');
// The sign-off rule: a blank, then 44 characters 205 (the banner has
// shorter runs of them).
const std::string kSignOffRule = " " + std::string(44, '\xCD');

const ColourScreen kScreens[] = {
    {"DepositRefused", {}, "DT\r600\r",
     {{"You have", 0, 0x0F}, {"You have", 9, 0x0B}, {"minutes onhand", 0, 0x0F},
      {"How much time to deposit? ", 0, 0x0E}, {"You can only have", 0, 0x0C}}},
    {"DepositTaken", {}, "DT\r20\r",
     {{"You deposited", 0, 0x0F}, {"You deposited 20", 14, 0x0E}, {"leaving 480", 8, 0x0E},
      {" minutes left on hand.", 0, 0x0F}}},
    {"WithdrawRefused", {.timeBalance = 280, .withdrawnToday = 20}, "WT\r50\r",
     {{"You have", 9, 0x0B}, {"available to withdraw.", 0, 0x0F},
      {"How much time to withdraw? ", 0, 0x0E}, {"You have already withdrawn", 0, 0x0C},
      {"withdrawn  20", 11, 0x0E}, {"minutes today,", 0, 0x0C},
      {"and you may only withdraw", 0, 0x0C}}},
    {"WithdrawNothing", {}, "WK\r", {{"You don't have any kilobytes", 0, 0x0F}}},
    {"Statement", {.timeBalance = 7}, "",
     {{kAnsiRule4.c_str(), 0, 0x0C}, {"Statement For: ", 0, 0x0F}, {"ANN ABLE", 0, 0x0A},
      {"Account #:", 0, 0x0F}, {"Account #:  1", 12, 0x0A}, {"Time in Account:", 0, 0x0E},
      {"Time in Account:  7", 18, 0x0D}, {"Kilobytes on Hand:", 0, 0x03},
      {"Kilobytes on Hand:  999", 20, 0x0D}}},
    {"FullStatement", {}, "A\r",
     {{"Daily interest", 0, 0x0E}, {"Rich Accounts:  250", 16, 0x0D}, {" minutes.", 0, 0x0E},
      {"running under", 0, 0x0F}}},
    {"Listing", {}, "V\r",
     {{kAnsiRule4.c_str(), 0, 0x0F}, {"The Test Board ----", 0, 0x0E}, {"#  User", 0, 0x0B},
      {"-----", 0, 0x0F}, {"  1 ANN ABLE", 0, 0x07}}},
    {"Note", {}, "S\r1\rhello\r",
     {{"Send a Message", 0, 0x0F}, {kAnsiRule4.c_str(), 0, 0x0C}, {"ACCOUNT NUMBER", 0, 0x0D},
      {"Enter your note", 0, 0x09}, {"(---", 0, 0x0E}, {" hello", 1, 0x0B},
      {"Your message was saved", 0, 0x0A}, {"they enter the bank.", 0, 0x0A}}},
    {"SignOff", {}, "Q\r",
     {{" Thanks for using", 0, 0x0E}, {"\xBA", 0, 0x0C}, {" Version", 0, 0x0E},
      {"Version 1.00", 8, 0x0F}, {" Your minutes", 0, 0x0E}, {kSignOffRule.c_str(), 1, 0x0E},
      {" HAVE A NICE DAY!!!!", 0, 0x8A}}},
};

void PrintTo(const ColourScreen& s, std::ostream* os) { *os << s.name; }

class ScreenColours : public CallTest, public testing::WithParamInterface<ColourScreen> {};

TEST_P(ScreenColours, TextsStandInTheirColours) {
  const ColourScreen& s = GetParam();
  PutAccount("ANN ABLE", s.preset);
  LogIn("ANN ABLE");
  FakeType(s.keys);
  Run();
  for (const Check& c : s.checks) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" + " << c.offset);
    EXPECT_EQ(AttrOf(c.text, c.offset), c.attr);
  }
}

INSTANTIATE_TEST_SUITE_P(Bank, ScreenColours, testing::ValuesIn(kScreens),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kv
