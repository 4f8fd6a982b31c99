// A whole call of the door, in-process: a fresh temporary bank folder with
// a settings file, the fake clock and keyboard, and everything the door
// writes on the local screen kept as a transcript.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bank/bank_state.h"
#include "app/kelvane_run.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "driver/local_screen.h"
#include "platform/fake_platform.h"
#include "platform/files.h"

namespace kv {

// Settings lines 6-17 in order.
struct Limits {
  int maxDepositDaily = 60, maxTimeInBank = 300, maxKiloInBank = 1000;
  int maxTimeWithdrawDaily = 60, maxKiloWithdrawDaily = 500;
  int maxTimeLoan = 30, maxKiloLoan = 200, loanInterest = 5;
  int maxTimeTransferDaily = 30, maxKiloTransferDaily = 300, taxRich = 2, richAccount = 250;
};

class CallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCall();
    char tmpl[] = "/tmp/kvcallXXXXXX";
    dir_ = ::mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    WriteSettings(Limits{});
  }

  void TearDown() override {
    SetLocalTranscript(nullptr);
    ResetBankState();
    ResetDoorState();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // A fresh platform, door, bank and transcript, in the same folder.
  void ResetCall() {
    FakeReset();
    ResetDoorState();
    ResetBankState();
    WinReset();
    transcript_.clear();
    SetLocalTranscript(&transcript_);
  }

  // Writes KELVANE.CFG: the drop file, board and sysop names, then limits.
  void WriteSettings(const Limits& l, const std::string& dropFile = "DORINFO1.DEF",
                     const std::string& board = "The Test Board",
                     const std::string& sysopFirst = "SAM", const std::string& sysopLast = "SYSOP") {
    std::string s = dropFile + "\r\n" + board + "\r\n" + sysopFirst + "\r\n" + sysopLast + "\r\n\r\n";
    for (int v : {l.maxDepositDaily, l.maxTimeInBank, l.maxKiloInBank, l.maxTimeWithdrawDaily,
                  l.maxKiloWithdrawDaily, l.maxTimeLoan, l.maxKiloLoan, l.loanInterest,
                  l.maxTimeTransferDaily, l.maxKiloTransferDaily, l.taxRich, l.richAccount}) {
      s += std::to_string(v) + "\r\n";
    }
    WriteWholeFile("KELVANE.CFG", s);
  }

  // Runs the door; returns its exit code.
  int Run(const std::string& commandLine = "KELVANE.CFG LOCAL") {
    return RunKelvane(commandLine);
  }

  // Scripts the local log-in answers: the name and the ANSI question.
  void LogIn(const std::string& name, bool ansi = true) {
    FakeType(name + "\r");
    FakeType(ansi ? "Y\r" : "N\r");
  }

  // The accounts file as records.
  std::vector<Account> Accounts() {
    std::vector<Account> out;
    std::string bytes = ReadWholeFile("ACCOUNTS.DAT");
    for (size_t at = 0; at + kAccountLength <= bytes.size(); at += kAccountLength) {
      out.push_back(DecodeAccountBytes(bytes.substr(at, kAccountLength)));
    }
    return out;
  }

  static Account DecodeAccountBytes(const std::string& b);

  const std::string& transcript() const { return transcript_; }

  std::string dir_;
  std::filesystem::path old_;
  std::string transcript_;
};

}  // namespace kv

#include "bank/account_file.h"

namespace kv {

// One account's figures, for tests that start from an existing account.
struct Preset {
  int timeBalance = 0, kiloBalance = 0;
  int depositedToday = 0, withdrawnToday = 0, kiloWithdrawnToday = 0;
  int timeLoan = 0, kiloLoan = 0;
};

// Local callers sign in as upper-case names, with 500 minutes and 999
// kilobytes.
constexpr const char* kCaller = "ANN ABLE";

// An account holding only its name and its minutes in the bank.
inline Account Named(const std::string& name, int timeBalance = 0) {
  Account a;
  a.AcctName = FitText(name, kAcctNameWidth);
  a.TimeBalance = static_cast<int16_t>(timeBalance);
  return a;
}

// Writes ACCOUNTS.DAT holding these accounts.
inline void PutAccounts(const std::vector<Account>& accounts) {
  std::string bytes;
  for (const Account& a : accounts) bytes += EncodeAccount(a);
  WriteWholeFile("ACCOUNTS.DAT", bytes);
}

// Writes MESSAGES.DAT holding these notes.
inline void PutNotes(const std::vector<Note>& notes) {
  std::string bytes;
  for (const Note& n : notes) bytes += EncodeNote(n);
  WriteWholeFile("MESSAGES.DAT", bytes);
}

// MESSAGES.DAT as records.
inline std::vector<Note> Notes() {
  std::vector<Note> out;
  std::string bytes = ReadWholeFile("MESSAGES.DAT");
  for (size_t at = 0; at + kNoteLength <= bytes.size(); at += kNoteLength) {
    out.push_back(DecodeNote(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
  }
  return out;
}

// The account of that name with these figures.
inline Account PresetAccount(const std::string& name, const Preset& p) {
  Account a = Named(name, p.timeBalance);
  a.KiloBalance = static_cast<int16_t>(p.kiloBalance);
  a.TimeDepositedToday = static_cast<int16_t>(p.depositedToday);
  a.TimeWithdrawnToday = static_cast<int16_t>(p.withdrawnToday);
  a.KiloWithdrawnToday = static_cast<int16_t>(p.kiloWithdrawnToday);
  a.TimeLoan = static_cast<int16_t>(p.timeLoan);
  a.KiloLoan = static_cast<int16_t>(p.kiloLoan);
  return a;
}

// Writes ACCOUNTS.DAT holding the one account.
inline void PutAccount(const std::string& name, const Preset& p) { PutAccounts({PresetAccount(name, p)}); }

// How often part stands in text.
inline int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

inline bool Shows(const std::string& transcript, const std::string& text) {
  return transcript.find(text) != std::string::npos;
}

}  // namespace kv

inline kv::Account kv::CallTest::DecodeAccountBytes(const std::string& b) {
  return DecodeAccount(reinterpret_cast<const uint8_t*>(b.data()));
}
