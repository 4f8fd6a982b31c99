// The report of a small fixed bank, checked byte for byte against the
// expected files in tests/fixtures/report (KV_REPORT_GOLDEN=1 writes them
// anew, to be read and committed by hand), and what the figures hold.
#include "report/bank_report.h"

#include <sys/stat.h>

#include <cstdlib>

#include "report/bank_figures.h"
#include "tests/report/report_fixture.h"

namespace kv {
namespace {

const std::string kFixtures = std::string(KV_SOURCE_DIR) + "/tests/fixtures/report/";

void ExpectGolden(const std::string& written, const std::string& expectedName) {
  const std::string expected = kFixtures + expectedName;
  if (std::getenv("KV_REPORT_GOLDEN") != nullptr) WriteWholeFile(expected, written);
  EXPECT_EQ(written, ReadWholeFile(expected)) << expectedName;
}

TEST_F(ReportTest, FixedBankAfterMaintenanceMatchesExpectedFiles) {
  PutFixedBank();
  PutFixedHistory();
  MakeFolder("out");
  gReport.Folder = "out";
  const MaintenanceDay day{12, 3, 2};
  WriteBankReport(&day);
  for (const char* name : {kAnsiBulletin, kAsciiBulletin, kWebPage, kJsonCopy}) {
    ExpectGolden(ReadWholeFile(std::string("out/") + name), name);
    struct stat st;
    ASSERT_EQ(::stat((std::string("out/") + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << name;
  }
  EXPECT_FALSE(IsFile(kAnsiBulletin)) << "the reports go to the folder given";
}

TEST_F(ReportTest, MaintenanceDayIsRecordedWithAccountsOpenedSinceTheLastRun) {
  PutFixedBank();
  PutFixedHistory();
  const MaintenanceDay day{12, 3, 2};
  WriteBankReport(&day);
  std::vector<HistoryDay> history = ReadHistory();
  ASSERT_EQ(history.size(), 6u);
  const HistoryDay& today = history.back();
  EXPECT_EQ(today.Date, "12-14-2026");
  // 18 named now, 2 freed today, 18 at the run of 12-13: 2 opened.
  EXPECT_EQ(today.InUse, 18);
  EXPECT_EQ(today.Free, 2);
  EXPECT_EQ(today.Opened, 2);
  EXPECT_EQ(today.Freed, 2);
  EXPECT_EQ(today.Taxed, 12);
  EXPECT_EQ(today.Interest, 3);
  // Named accounts only: the free record's 40 minutes are in no total.
  EXPECT_EQ(today.TimeHeld, 120 + 30 + 400 + 9 - 5 + 12 * 50);
  EXPECT_EQ(today.KiloHeld, 50 + 900 + 2000 - 1 + 78);
  EXPECT_EQ(today.TimeLoaned, 20 + 7 + 78);
  EXPECT_EQ(today.TimeLoans, 14);
  EXPECT_EQ(today.KiloLoans, 2);

  // A second report the same day replaces the day, it adds none.
  WriteBankReport(&day);
  EXPECT_EQ(ReadHistory().size(), 6u);
}

TEST_F(ReportTest, OnDemandReportShowsTheLastMaintenanceAndWritesNoHistory) {
  PutFixedBank();
  PutFixedHistory();
  const std::string before = ReadWholeFile(kHistoryFile);
  WriteBankReport(nullptr);
  EXPECT_EQ(ReadWholeFile(kHistoryFile), before);
  const std::string json = ReadWholeFile(kJsonCopy);
  EXPECT_NE(json.find("\"maintenance\": {\"date\": \"12-13-2026\""), std::string::npos) << json;
  const BankFigures f = ComputeBankFigures(nullptr);
  ASSERT_EQ(f.Recent.size(), 4u) << "09-16 is the first of the 90 days, 08-01 is before them";
  EXPECT_EQ(f.Recent.front().Date, "09-16-2026");
}

TEST_F(ReportTest, RankingsKeepTheFirstTenLargestFirstTheLowerRecordFirstAmongEquals) {
  PutFixedBank();
  const BankFigures f = ComputeBankFigures(nullptr);
  ASSERT_EQ(f.RichInTime.size(), 10u);
  EXPECT_EQ(f.RichInTime[0].Record, 4);   // 400
  EXPECT_EQ(f.RichInTime[1].Record, 1);   // 120
  EXPECT_EQ(f.RichInTime[2].Name, "CALLER 1");
  EXPECT_EQ(f.RichInTime[9].Name, "CALLER 8");
  EXPECT_EQ(f.RichInTime[9].Amount, 50);
  ASSERT_EQ(f.OweKilos.size(), 2u);
  EXPECT_EQ(f.OweKilos[0].Amount, 300);
  EXPECT_EQ(f.OweKilos[1].Record, 2);
  // Nobody with nothing (or less) is ranked.
  for (const RankedAccount& r : f.RichInKilos) EXPECT_GT(r.Amount, 0);
  EXPECT_EQ(f.Spread.front().Minutes, 1);  // NEG NANCY
  EXPECT_EQ(f.Spread.front().Kilos, 1);
  EXPECT_FALSE(f.HasDay);
}

TEST_F(ReportTest, EmptyFolderGivesAnEmptyBankNotAnError) {
  WriteBankReport(nullptr);
  EXPECT_FALSE(IsFile("ACCOUNTS.DAT")) << "the report creates no bank file";
  EXPECT_NE(ReadWholeFile(kJsonCopy).find("\"maintenance\": null"), std::string::npos);
  EXPECT_NE(ReadWholeFile(kAsciiBulletin).find("No maintenance has been recorded yet."),
            std::string::npos);
}

}  // namespace
}  // namespace kv
