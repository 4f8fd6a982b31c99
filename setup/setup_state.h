// What KVSETUP holds for the whole run: the settings file's name and
// contents, the BBS type chosen for the launcher, and whether the settings
// file is to be written at the exit.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "setup/host_recipes.h"

namespace kv {

// The bank's twelve numbers, lines 6 to 17 of the settings file.
constexpr int kBankLines = 12;
constexpr int kFirstBankLine = 6;

// The settings file's contents.
struct SetupSettings {
  std::string DropFilePath;  // line 1
  std::string BoardName;     // line 2
  std::string SysopFirst;    // line 3
  std::string SysopLast;     // line 4
  std::string Reserved;      // line 5, written back as it was read
  // MaxDepositDaily, MaxTimeInBank, MaxKiloInBank, MaxTimeWithdrawDaily,
  // MaxKiloWithdrawDaily, MaxTimeLoan, MaxKiloLoan, LoanInterest,
  // MaxTimeTransferDaily, MaxKiloTransferDaily, TaxRich, RichAccount%.
  std::array<int16_t, kBankLines> Bank{};
};

struct SetupState {
  std::string SettingsFileName;
  SetupSettings Settings;
  std::string BbsType;       // the launcher's BBS words; empty until chosen
  LinuxHost Host = LinuxHost::None;  // the Linux host chosen, if any
  bool WriteOnQuit = false;  // set by a "Y" to a save question
};

extern SetupState gSetup;

// Everything empty or 0.
void ResetSetupState();

}  // namespace kv
