// The document viewer: pages of 22 rows, S to stop, long lines continued
// on the next row, empty and missing documents.
#include "setup/kvsetup_run.h"

#include "platform/platform.h"
#include "setup/setup_screens.h"
#include "setup_fixture.h"

namespace kv {
namespace {

using DocumentViewerTest = SetupTest;

// A document of n numbered lines, "line 1" ... "line n".
void WriteDocument(const std::string& name, int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  WriteWholeFile(name, text);
}

TEST_F(DocumentViewerTest, PagesOfTwentyTwoRowsUntilTheEnd) {
  WriteDocument("KELVANE.DOC", 50);
  FakeType("  ");  // the first two pages; the third is the last
  FakeType("x");
  ViewDocument("KELVANE.DOC");
  EXPECT_EQ(FakeKeysPending(), 0);
  EXPECT_EQ(Row(1), "Viewing KELVANE.DOC");
  EXPECT_EQ(Row(2), "line 45");
  EXPECT_EQ(Row(7), "line 50");
  EXPECT_EQ(Row(8), "") << "past the end of the file the rows stay empty";
  EXPECT_EQ(Row(24), "Press ENTER to continue, or S to Stop...");
  EXPECT_EQ(Attr(1, 24), 0x0E);
  EXPECT_EQ(Attr(1, 2), 0x07);
}

TEST_F(DocumentViewerTest, SStopsAndTheNextViewingStartsAtTheTop) {
  WriteDocument("KELVANE.DOC", 50);
  FakeType("s");
  ViewDocument("KELVANE.DOC");
  EXPECT_EQ(Row(2), "line 1");
  EXPECT_EQ(Row(23), "line 22");
  FakeType("S");
  ViewDocument("KELVANE.DOC");
  EXPECT_EQ(Row(2), "line 1");
  EXPECT_EQ(FakeKeysPending(), 0);
}

TEST_F(DocumentViewerTest, ExactlyOnePageWaitsOnceAndAnEmptyDocumentNotAtAll) {
  WriteDocument("WHATS.NEW", 22);
  FakeType("\r");
  ViewDocument("WHATS.NEW");
  EXPECT_EQ(Row(23), "line 22");
  EXPECT_EQ(FakeKeysPending(), 0);

  WriteWholeFile("WHATS.NEW", "");
  FakeType("\r");
  ViewDocument("WHATS.NEW");
  EXPECT_EQ(FakeKeysPending(), 1) << "no page, no key read";
  EXPECT_EQ(Row(2), "");
}

TEST_F(DocumentViewerTest, LongLinesContinueAndTabsAlign) {
  WriteWholeFile("KELVANE.DOC", std::string(85, 'a') + "\n\tb\n" + std::string(160, 'c') + "\nd\n");
  FakeType("\r");
  ViewDocument("KELVANE.DOC");
  EXPECT_EQ(Row(2), std::string(80, 'a'));
  EXPECT_EQ(Row(3), "aaaaa");
  EXPECT_EQ(Row(4), "        b");
  EXPECT_EQ(Row(5), std::string(80, 'c'));
  EXPECT_EQ(Row(6), std::string(80, 'c'));
  EXPECT_EQ(Row(7), "d");
}

TEST_F(DocumentViewerTest, AMissingDocumentIsReportedAndTheScreenGivenBack) {
  ViewDocument("WHATS.NEW");
  EXPECT_EQ(Row(2), "ERROR -- the file WHATS.NEW is missing!");
  EXPECT_EQ(gScreen.top, 1);
  EXPECT_EQ(gScreen.bottom, 25);
}

TEST_F(DocumentViewerTest, TheMainMenuOpensBothDocuments) {
  WriteWholeFile("K.CFG", "");
  WriteDocument("KELVANE.DOC", 30);  // two pages: two keys
  FakeType("ppp\rab");                // Read Instructions
  FakeType("pppp\r");                 // Read Whats New File: missing, no key
  FakeType("ppppp\r");                // Quit Installation
  std::string report;
  EXPECT_EQ(RunKvsetup("K.CFG", report), 0) << report;
  EXPECT_EQ(FakeKeysPending(), 0);
  // 1.5 seconds for reading K.CFG, 1.5 for the missing document's message.
  EXPECT_DOUBLE_EQ(SecondsSinceMidnight(), 12 * 3600 + 3.0);
}

}  // namespace
}  // namespace kv
