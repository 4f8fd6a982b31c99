// Callers' names in every form: nothing in them acts as a code.
#include "report/report_text.h"

#include "report/json_copy.h"
#include "report/web_page.h"
#include "tests/report/report_fixture.h"

namespace kv {
namespace {

TEST(ReportText, NamesAreShownNeverInterpreted) {
  struct Case {
    std::string name, ansi, ascii, html, json;
  } cases[] = {
      {"ANN ABLE", "ANN ABLE", "ANN ABLE", "ANN ABLE", "\"ANN ABLE\""},
      {"@X0C@USER@|07", "?X0C?USER??07", "?X0C?USER??07", "@X0C@USER@|07", "\"@X0C@USER@|07\""},
      {"\x1b[2J\x07\x01\x7f", "?[2J???", "?[2J???", "?[2J???", "\"?[2J???\""},
      {"<b>&\"'\\", "<b>&\"'\\", "<b>&\"'\\", "&lt;b&gt;&amp;&quot;&#39;\\",
       "\"\\u003cb\\u003e\\u0026\\\"'\\\\\""},
      // 80h-9Fh are letters in the page and the JSON copy, but never
      // reach a bulletin as bytes, where an eight-bit terminal takes them
      // for C1 controls (9Bh is CSI).
      {"\x80" "A \xE1\xB3", "?A \xE1\xB3", "?A B?", "\xC3\x87" "A \xC3\x9F\xE2\x94\x82",
       "\"\xC3\x87" "A \xC3\x9F\xE2\x94\x82\""},
      {"\x9B" "2J", "?2J", "?2J", "\xC2\xA2" "2J", "\"\xC2\xA2" "2J\""},
  };
  // The plain form has only printable ASCII, and a stand-in that is a code
  // character ("|" for a line) is not left either.
  for (const Case& c : cases) {
    EXPECT_EQ(BulletinName(c.name, false), c.ansi) << c.name;
    EXPECT_EQ(BulletinName(c.name, true), c.ascii) << c.name;
    EXPECT_EQ(HtmlEscaped(UnicodeName(c.name)), c.html) << c.name;
    EXPECT_EQ(JsonString(UnicodeName(c.name)), c.json) << c.name;
  }
}

TEST(ReportText, NumbersAreGroupedInThousands) {
  EXPECT_EQ(Grouped(0), "0");
  EXPECT_EQ(Grouped(999), "999");
  EXPECT_EQ(Grouped(1000), "1,000");
  EXPECT_EQ(Grouped(-1234567), "-1,234,567");
  EXPECT_EQ(Grouped(1073676289), "1,073,676,289");
}

}  // namespace
}  // namespace kv
