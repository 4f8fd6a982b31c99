// The report of a small fixed bank, checked byte for byte against the
// expected files in tests/fixtures/report (KV_REPORT_GOLDEN=1 writes them
// anew, to be read and committed by hand), and what the figures hold.
#include "report/bank_report.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/platform.h"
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

// The same bytes whether the figures come from ACCOUNTS.DAT or from the
// records the maintenance hands over (the file is gone then, so they can
// come from nowhere else).
TEST_F(ReportTest, FixedBankAfterMaintenanceMatchesExpectedFiles) {
  for (const bool handed : {false, true}) {
    SCOPED_TRACE(handed ? "records handed over" : "ACCOUNTS.DAT read");
    PutFixedBank();
    PutFixedHistory();
    MakeFolder("out");
    gReport.Folder = "out";
    const MaintenanceDay day{12, 3, 2};
    const std::string bank = ReadWholeFile("ACCOUNTS.DAT");
    const std::vector<uint8_t> records(bank.begin(), bank.end());
    if (handed) std::filesystem::remove("ACCOUNTS.DAT");
    WriteBankReport(&day, handed ? &records : nullptr);
    for (const char* name : {kAnsiBulletin, kAsciiBulletin, kWebPage, kJsonCopy}) {
      ExpectGolden(ReadWholeFile(std::string("out/") + name), name);
      struct stat st;
      ASSERT_EQ(::stat((std::string("out/") + name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0644u) << name;
    }
    EXPECT_FALSE(IsFile(kAnsiBulletin)) << "the reports go to the folder given";
    EXPECT_EQ(ReadHistory().back().InUse, 18);
  }
}

// A record is free when its name, trimmed of blanks, is DELETED, however
// the blanks fall; a name shown in a ranking is trimmed on both sides.
TEST_F(ReportTest, FreeRecordsAreTheTrimmedNameDeletedAndRankedNamesAreTrimmed) {
  struct Case {
    const char* name;
    bool free;
  } cases[] = {{"DELETED", true},   {"  DELETED", true},      {"                 DELETED", true},
               {"DELETEDX", false}, {"X DELETED", false},     {"deleted", false},
               {"DELE TED", false}, {"DELETED\t", false},     {"DELETE", false}};
  for (const Case& c : cases) {
    PutAccounts({Holding(c.name, 7, 0), Holding("  SPACED OUT  ", 3, 0)});
    const BankFigures f = ComputeBankFigures(nullptr);
    EXPECT_EQ(f.Now.Free, c.free ? 1 : 0) << c.name;
    EXPECT_EQ(f.Now.InUse, c.free ? 1 : 2) << c.name;
    ASSERT_EQ(f.RichInTime.size(), c.free ? 1u : 2u) << c.name;
    EXPECT_EQ(f.RichInTime.back().Name, "SPACED OUT");
    if (!c.free) {
      EXPECT_EQ(f.RichInTime.front().Name, c.name);
    }
  }
}

// A report file that cannot be written leaves the day's history and the
// files before it published, the later ones as they were, and no
// temporary file anywhere.
TEST_F(ReportTest, AReportFileThatCannotBeWrittenLeavesTheHistoryAndTheFilesBeforeIt) {
  PutFixedBank();
  PutFixedHistory();
  MakeFolder("out");
  MakeFolder("out/KVSTAND.HTM");
  WriteWholeFile("out/KVSTAND.JSON", "old");
  gReport.Folder = "out";
  const MaintenanceDay day{12, 3, 2};
  try {
    WriteBankReport(&day);
    FAIL() << "a folder was written over";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 64);
  }
  EXPECT_EQ(ReadHistory().back().Date, "12-14-2026");
  EXPECT_TRUE(IsFile("out/KVSTAND.ANS"));
  EXPECT_TRUE(IsFile("out/KVSTAND.ASC"));
  EXPECT_EQ(ReadWholeFile("out/KVSTAND.JSON"), "old");
  for (const char* folder : {".", "out"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      for (const char* made : {"HISTORY.DAT.", "KVSTAND.ANS.", "KVSTAND.ASC."}) {
        EXPECT_EQ(name.find(made), std::string::npos) << entry.path();
      }
    }
  }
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

// Amounts that grow with the record put every account into the rankings
// for a moment; the names are those of the accounts ranked at the end,
// across the pieces ACCOUNTS.DAT is read in, and the same from memory.
TEST_F(ReportTest, RankingsOverManyRecordsNameTheAccountsRankedAtTheEnd) {
  std::vector<Account> bank;
  for (int n = 1; n <= 2500; ++n) bank.push_back(Holding("CALLER " + std::to_string(n), n, n, n, n));
  bank[4] = Holding("EARLY BIRD", 30000, 30000, 30000, 30000);
  PutAccounts(bank);
  const std::string file = ReadWholeFile("ACCOUNTS.DAT");
  const std::vector<uint8_t> records(file.begin(), file.end());
  for (const bool handed : {false, true}) {
    SCOPED_TRACE(handed ? "records handed over" : "ACCOUNTS.DAT read");
    const MaintenanceDay day{0, 0, 0};
    const BankFigures f = handed ? ComputeBankFigures(&day, records) : ComputeBankFigures(&day);
    for (const std::vector<RankedAccount>* list : {&f.RichInTime, &f.RichInKilos, &f.OweTime, &f.OweKilos}) {
      ASSERT_EQ(list->size(), 10u);
      EXPECT_EQ((*list)[0].Record, 5);
      EXPECT_EQ((*list)[0].Name, "EARLY BIRD");
      for (size_t i = 1; i < 10; ++i) {
        const int record = 2501 - static_cast<int>(i);
        EXPECT_EQ((*list)[i].Record, record);
        EXPECT_EQ((*list)[i].Amount, record);
        EXPECT_EQ((*list)[i].Name, "CALLER " + std::to_string(record));
      }
    }
  }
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
