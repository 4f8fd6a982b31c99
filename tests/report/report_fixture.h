// A small fixed bank for the report's tests: a temporary bank folder (the
// call fixture's) with accounts whose names try every trick a caller has,
// rankings longer than ten with ties, and a history of a few days.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "report/bank_report.h"
#include "report/history_file.h"
#include "tests/bank/call_fixture.h"

namespace kv {

inline Account Holding(const std::string& name, int minutes, int kilos, int timeLoan = 0,
                       int kiloLoan = 0) {
  Account a = Named(name, minutes);
  a.KiloBalance = static_cast<int16_t>(kilos);
  a.TimeLoan = static_cast<int16_t>(timeLoan);
  a.KiloLoan = static_cast<int16_t>(kiloLoan);
  return a;
}

inline HistoryDay Day(const std::string& date, int held, int loaned, int inUse) {
  HistoryDay d;
  d.Date = date;
  d.TimeHeld = held;
  d.TimeLoaned = loaned;
  d.KiloHeld = held * 3;
  d.KiloLoaned = loaned * 2;
  d.InUse = inUse;
  return d;
}

class ReportTest : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    gReport = ReportState{};
    gDoor.BoardName = "The Test Board";
  }
  void TearDown() override {
    gReport = ReportState{};
    CallTest::TearDown();
  }

  // The fixed bank: 18 named accounts and 2 free records.
  static void PutFixedBank() {
    std::vector<Account> bank = {
        Holding("ANN ABLE", 120, 50),
        Holding("BOB @X0C|07@USER@", 30, 0, 20, 5),
        Named("DELETED"),
        Holding("<script>&\"'</script>", 400, 900),
        Holding("ESC \x1b[2J\x07 BELL", 9, 0, 7),
        Holding("\x80" "A VA \xE1\xF8", 0, 2000, 0, 300),
        Holding("NEG NANCY", -5, -1),
        Named("DELETED", 40),  // freed by the sysop, still holding minutes
    };
    for (int i = 1; i <= 12; ++i) bank.push_back(Holding("CALLER " + std::to_string(i), 50, i, i));
    PutAccounts(bank);
  }

  // Five days of history in the last 90, one before them.
  static void PutFixedHistory() {
    std::string bytes;
    for (const HistoryDay& d : {Day("08-01-2026", 9000, 900, 30), Day("09-16-2026", 9999, 999, 40),
                                Day("12-10-2026", 900, 60, 17), Day("12-11-2026", 950, 70, 18),
                                Day("12-13-2026", 1000, 80, 18)}) {
      bytes += EncodeHistoryDay(d);
    }
    WriteWholeFile(kHistoryFile, bytes);
  }

  static void MakeFolder(const std::string& name) { ::mkdir(name.c_str(), 0755); }
};

}  // namespace kv
