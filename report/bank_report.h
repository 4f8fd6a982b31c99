// The bank's report: the standings computed once and written in every
// form (KVSTAND.ANS, KVSTAND.ASC, KVSTAND.HTM, KVSTAND.JSON) into the
// report folder, each through a temporary file and a rename. After the
// daily maintenance it also records the day in HISTORY.DAT (in the bank's
// folder); on demand (/R) it reads the history only. All the files are
// written first and reach the disk together before any takes its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/bank_figures.h"

namespace kv {

struct ReportState {
  // Where the report files go: the REPORTS=<folder> word of the command
  // line, or "" for the bank's folder.
  std::string Folder;
};

extern ReportState gReport;

// The report files' names.
constexpr const char* kAnsiBulletin = "KVSTAND.ANS";
constexpr const char* kAsciiBulletin = "KVSTAND.ASC";
constexpr const char* kWebPage = "KVSTAND.HTM";
constexpr const char* kJsonCopy = "KVSTAND.JSON";

// True for a REPORTS=<folder> word (matched in any case). The door's
// start-up must not see it: it finds its options anywhere in the line, so
// a folder named ".../local" would turn a call into a local one.
bool IsReportWord(const std::string& word);
// Takes the report folder from a REPORTS=<folder> word among the words
// (the folder kept as given; none: the bank's folder).
void TakeReportFolder(const std::vector<std::string>& words);

// Writes the report from the bank in the current folder: from accounts
// (whole records, record 1 first) when given, else from ACCOUNTS.DAT. With
// day (after a successful maintenance run) the day is recorded in
// HISTORY.DAT first: a report file that cannot be written leaves the
// history and the files before it written. Failures raise BasicError.
void WriteBankReport(const MaintenanceDay* day, const std::vector<uint8_t>* accounts = nullptr);

// The maintenance's call: the report after its run, from the accounts as
// the run wrote them, where a failure is logged in KVERROR.LOG but leaves
// the run done. Returns the failure's text, or "" when the report was
// written; the maintenance tells the sysop.
std::string ReportAfterMaintenance(const MaintenanceDay& day, const std::vector<uint8_t>& accounts);

// The /R switch: reads the settings file named on the command line, writes
// the report and ends the program.
[[noreturn]] void RunReport();

}  // namespace kv
