// The report's entry points.
#include "report/bank_report.h"

#include "bank/settings.h"
#include "doorkit/door_output.h"
#include "platform/file_replace.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "report/bulletin.h"
#include "report/json_copy.h"
#include "report/publish_file.h"
#include "report/web_page.h"

namespace kv {

ReportState gReport;

namespace {

constexpr mode_t kReportMode = 0644;  // published: the web server reads them

void Say(const std::string& text, int colour) {
  SetLocalColour(colour, 0);
  LocalWrite(text, 1);
}

}  // namespace

bool IsReportWord(const std::string& word) {
  std::string head = word.substr(0, 8);
  // Only the copied head is put in capitals, so the folder's own letters stay as typed.
  for (char& c : head) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return head == "REPORTS=";
}

void TakeReportFolder(const std::vector<std::string>& words) {
  // Clearing first means a line without the word gives the bank's folder; if the word is repeated,
  // the last one wins.
  gReport.Folder.clear();
  for (const std::string& word : words) {
    if (IsReportWord(word)) gReport.Folder = word.substr(8);
  }
}

void WriteBankReport(const MaintenanceDay* day, const std::vector<uint8_t>* accounts) {
  const BankFigures figures =
      accounts != nullptr ? ComputeBankFigures(day, *accounts) : ComputeBankFigures(day);
  FileBatch files;
  if (day != nullptr) files.Publish(kHistoryFile, HistoryWithDay(figures.Now), kHistoryMode);
  const std::string& folder = gReport.Folder;
  try {
    files.Publish(InFolder(folder, kAnsiBulletin), BulletinBytes(figures, true), kReportMode);
    files.Publish(InFolder(folder, kAsciiBulletin), BulletinBytes(figures, false), kReportMode);
    files.Publish(InFolder(folder, kWebPage), WebPage(figures), kReportMode);
    files.Publish(InFolder(folder, kJsonCopy), JsonCopy(figures), kReportMode);
  } catch (const BasicError&) {
    // What was made before the failure is published all the same: the
    // day's history above all.
    files.Commit();
    throw;
  }
  files.Commit();
}

std::string ReportAfterMaintenance(const MaintenanceDay& day, const std::vector<uint8_t>& accounts) {
  std::string failure;
  try {
    WriteBankReport(&day, &accounts);
  } catch (const BasicError& e) {
    failure = e.what();
    AppendTextLine("KVERROR.LOG", "Error " + std::to_string(e.number) + " occurred on " +
                                      TimeOfDay() + ", " + DateText() +
                                      " while the bank's report was written: " + e.what());
  }
  return failure;
}

void RunReport() {
  Say("Writing the bank's report...", 15);
  ReadBankSettings(1);
  // Without a day nothing is added to the history, and the report shows the last maintenance
  // recorded. A BasicError passes on to the caller, skipping the closing message.
  WriteBankReport(nullptr);
  Say(". . . ALL DONE!", 13);
  SetLocalColour(7, 0);
  // EndProgram leaves by throwing ProgramExit, so this function never returns.
  EndProgram(0);
}

}  // namespace kv
