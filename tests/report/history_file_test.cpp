// HISTORY.DAT: the exact bytes of a record, the year it never grows past,
// and the dates it reads.
#include "report/history_file.h"

#include "tests/report/report_fixture.h"

namespace kv {
namespace {

TEST(HistoryFile, RecordBytesAreTheDocumentedLayout) {
  HistoryDay d;
  d.Date = "12-14-2026";
  d.TimeHeld = 0x01020304;
  d.KiloHeld = -2;
  d.Freed = 7;
  const std::string bytes = EncodeHistoryDay(d);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kHistoryLength));
  // The date fills bytes 0 to 9 as text and TimeHeld follows at 10, low byte first, so 0x01020304
  // is stored as 04 03 02 01.
  EXPECT_EQ(bytes.substr(0, 14), std::string("12-14-2026\x04\x03\x02\x01", 14));
  EXPECT_EQ(bytes.substr(14, 4), std::string("\xFE\xFF\xFF\xFF", 4));
  // The length 4 is passed because a string built from the literal alone would end at its first
  // zero byte.
  EXPECT_EQ(bytes.substr(54, 4), std::string("\x07\0\0\0", 4));
  EXPECT_EQ(DecodeHistoryDay(reinterpret_cast<const uint8_t*>(bytes.data())), d);
}

TEST_F(ReportTest, HistoryKeepsTheLastYearAndOneRecordADay) {
  int32_t first = 0;
  ASSERT_TRUE(DayNumber("01-01-2025", first));
  // TimeHeld carries the day's index, 0 to 399, so the records left at the end tell which days
  // were dropped: with 366 kept, the oldest is index 34.
  for (int32_t n = first; n < first + 400; ++n) RecordHistoryDay(Day(DateOfDay(n), n - first, 0, 1));
  std::vector<HistoryDay> days = ReadHistory();
  ASSERT_EQ(days.size(), kHistoryDays);
  EXPECT_EQ(days.front().TimeHeld, 400 - 366);
  EXPECT_EQ(days.back().Date, DateOfDay(first + 399));
  EXPECT_EQ(ReadWholeFile(kHistoryFile).size(), kHistoryDays * kHistoryLength);

  RecordHistoryDay(Day(DateOfDay(first + 399), 5, 0, 1));
  days = ReadHistory();
  EXPECT_EQ(days.size(), kHistoryDays);
  EXPECT_EQ(days.back().TimeHeld, 5) << "the same day replaced";

  // A torn piece at the end (a copy cut short) is ignored.
  WriteWholeFile(kHistoryFile, ReadWholeFile(kHistoryFile) + "12-1");
  // Four bytes are less than one record, so the count stays at the whole records before them.
  EXPECT_EQ(ReadHistory().size(), kHistoryDays);
}

TEST(HistoryFile, DatesAreReadOnlyWhenTheyAreDates) {
  struct Case {
    const char* text;
    // "1-01-2026 " is ten characters long like a real date, so a check of length alone would let
    // it through.
    bool ok;
  } cases[] = {{"01-01-1970", true}, {"02-29-2028", true}, {"02-29-2027", false},
               {"13-01-2026", false}, {"1-01-2026 ", false}, {"12/14/2026", false},
               {"          ", false}, {"12-14-202x", false}};
  for (const Case& c : cases) {
    int32_t n = -1;
    EXPECT_EQ(DayNumber(c.text, n), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(DateOfDay(n), c.text);
    }
  }
  int32_t n = 0;
  ASSERT_TRUE(DayNumber("01-01-1970", n));
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace kv
