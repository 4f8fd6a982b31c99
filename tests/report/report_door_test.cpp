// The report through the door: written after the maintenance and by /R
// (with REPORTS=), a failed report leaving the day's run done, and the
// ANSI bulletin shown to a caller through the door's display-file path.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "doorkit/door_startup.h"
#include "doorkit/macros.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "tests/doorkit/remote_line.h"
#include "tests/report/report_fixture.h"

namespace kv {
namespace {

int64_t Sum(const std::string& accounts, int offset) {
  int64_t sum = 0;
  for (size_t at = 0; at + kAccountLength <= accounts.size(); at += kAccountLength) {
    sum += DecodeAccount(reinterpret_cast<const uint8_t*>(accounts.data()) + at).*
           (offset == 25 ? &Account::TimeBalance : &Account::TimeLoan);
  }
  return sum;
}

TEST_F(ReportTest, MaintenanceWritesTheReportWithTheDayItMade) {
  PutFixedBank();
  WriteWholeFile("ACCOUNTS.DAT", ReadWholeFile("ACCOUNTS.DAT") + EncodeAccount(Named("CAL EMPTY")));
  PutFixedHistory();
  MakeFolder("pub");
  const std::string before = ReadWholeFile("ACCOUNTS.DAT");
  ASSERT_EQ(Run("KELVANE.CFG /M REPORTS=pub"), 0);
  const std::string after = ReadWholeFile("ACCOUNTS.DAT");
  for (const char* name : {kAnsiBulletin, kAsciiBulletin, kWebPage, kJsonCopy}) {
    EXPECT_TRUE(IsFile(std::string("pub/") + name)) << name;
  }
  const HistoryDay day = ReadHistory().back();
  EXPECT_EQ(day.Date, "12-14-2026");
  EXPECT_EQ(day.Taxed, Sum(before, 25) - Sum(after, 25));
  EXPECT_EQ(day.Interest, Sum(after, 29) - Sum(before, 29));
  EXPECT_GT(day.Taxed, 0);
  EXPECT_GT(day.Interest, 0);
  EXPECT_EQ(day.Freed, 1) << "CAL EMPTY; the free records were free already";
  EXPECT_EQ(day.InUse, 18);
  EXPECT_EQ(day.Opened, 1);  // 18 + 1 freed - 18 at the last run
  const std::string bulletin = ReadWholeFile("pub/KVSTAND.ASC");
  const size_t taxed = bulletin.find("Minutes taxed");
  ASSERT_NE(taxed, std::string::npos);
  EXPECT_EQ(TextValue(bulletin.substr(taxed + 13, 30)), day.Taxed);
}

TEST_F(ReportTest, AReportThatCannotBeWrittenLeavesTheMaintenanceDone) {
  PutFixedBank();
  // There is no terminal here, as under cron: the failure goes to standard
  // error too.
  testing::internal::CaptureStderr();
  const int status = Run("KELVANE.CFG /M REPORTS=no/such/folder");
  const std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(errors, "Kelvane maintenance: the bank's report was not written: cannot write "
                    "no/such/folder/KVSTAND.ANS in the folder no/such/folder\n");
  EXPECT_TRUE(IsFile("MAINT.DAT"));
  EXPECT_NE(transcript().find("The report was not written: cannot write no/such/folder/KVSTAND.ANS"),
            std::string::npos)
      << transcript();
  EXPECT_NE(transcript().find(". . . ALL DONE!"), std::string::npos);
  EXPECT_NE(ReadWholeFile("KVERROR.LOG").find("Error 53 occurred on 12:00:00, 12-14-2026"),
            std::string::npos);
}

TEST_F(ReportTest, SwitchRWritesTheReportOnDemandAndChangesNoBankFile) {
  PutFixedBank();
  MakeFolder("Pub");
  const std::string accounts = ReadWholeFile("ACCOUNTS.DAT");
  ASSERT_EQ(Run("KELVANE.CFG reports=Pub /r"), 0);
  EXPECT_TRUE(IsFile("Pub/KVSTAND.HTM"));
  EXPECT_FALSE(IsFile("KVSTAND.HTM"));
  EXPECT_EQ(ReadWholeFile("ACCOUNTS.DAT"), accounts);
  EXPECT_FALSE(IsFile(kHistoryFile));
  EXPECT_FALSE(IsFile("MAINT.DAT"));
  EXPECT_NE(ReadWholeFile("Pub/KVSTAND.JSON").find("\"board\": \"The Test Board\""),
            std::string::npos);
  // Without the word, the bank's folder.
  ResetCall();
  ASSERT_EQ(Run("KELVANE.CFG /R"), 0);
  EXPECT_TRUE(IsFile("KVSTAND.HTM"));
}

// The door's start-up finds its options anywhere in its line: the report
// folder's name must not reach it.
TEST_F(ReportTest, TheReportFolderIsNoOptionOfTheCall) {
  EXPECT_EQ(Run("KELVANE.CFG REPORTS=/srv/local/network"), 1);
  EXPECT_NE(transcript().find("DORINFO1.DEF"), std::string::npos) << transcript();
  EXPECT_EQ(gDoor.DropType, "RBBS") << "the call was taken as local";
  EXPECT_EQ(gDoor.NetworkFlag, 0);
}

TEST_F(ReportTest, AnsiBulletinReachesTheCallerThroughTheDisplayFilePath) {
  PutFixedBank();
  PutFixedHistory();
  const MaintenanceDay day{12, 3, 2};
  WriteBankReport(&day);
  const std::string file = ReadWholeFile(kAnsiBulletin);

  // A remote ANSI caller, as the door's start-up leaves one.
  FakeReset();
  ResetDoorState();
  WinReset();
  DefineLocalWindows();
  RemoteLine line;
  ASSERT_EQ(line.status(), 0);
  gDoor.AnsiOn = 1;
  gDoor.DropType = "LOCAL";
  gDoor.CurrentFg = 7;
  gDoor.ExitQuoteColour = -1;
  gDoor.AllKeys = AllCharacters();
  gCaller.UserName = "JOHN DOE";
  gCaller.StartMinutes = 60;
  gDoor.EndMinute = 12 * 60 + 60;
  // "Y" at the More prompt, once it is there: a key typed earlier would be
  // taken by the display's own look at the keyboard.
  std::function<void()> answer = [&] {
    if (transcript().find("More [") != std::string::npos) {
      FakeTypeAhead('Y');
    } else {
      FakeAct(answer);
    }
  };
  FakeAct(answer);
  std::string sent;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) sent += line.Received();
  });
  try {
    ShowFile(kAnsiBulletin, 1, 0);
  } catch (const ProgramExit&) {
    ADD_FAILURE() << "the call ended";
  }
  const std::string lastLine = "Figures taken at 12:00:00 on 12-14-2026.";
  for (int i = 0; i < 200 && sent.find(lastLine) == std::string::npos; ++i) ::usleep(5000);
  done = true;
  reader.join();
  EXPECT_GT(sent.size(), file.size());
  // The file's own colours and lines reach the caller as they are.
  const std::string title = "\x1b[1;37;40mK e l v a n e \x1b[1;33;40m-+- \x1b[1;36;40mBank Standings";
  EXPECT_EQ(Occurrences(sent, title), 2);
  EXPECT_NE(sent.find(lastLine), std::string::npos);
  // The names are shown, nothing in them acts: no macro, no clear screen.
  EXPECT_NE(sent.find("BOB ?X0C?07?USER?"), std::string::npos);
  EXPECT_NE(sent.find("<script>&\"'</script>"), std::string::npos);
  EXPECT_EQ(sent.find("JOHN DOE"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(sent.find('\x07'), std::string::npos);
  // One More prompt, just where page 2 begins.
  const size_t more = sent.find("More [");
  ASSERT_NE(more, std::string::npos);
  EXPECT_EQ(Occurrences(sent, "More ["), 1);
  EXPECT_EQ(Occurrences(sent.substr(0, more), "Bank Standings"), 1);
  EXPECT_NE(sent.substr(0, more).find("Free records"), std::string::npos);
  // The sysop's screen shows page 2 with the rule in code page 437.
  bool rule = false;
  for (int row = 0; row < kScreenRows; ++row) rule |= VideoRowText(row).find(std::string(79, '\xC4')) == 0;
  EXPECT_TRUE(rule);
}

}  // namespace
}  // namespace kv
