// The screens behind KVSETUP's main menu. Each starts from a cleared
// screen, works on gSetup, and returns to the menu; none writes the
// settings file (that happens once, at the exit, when a save question was
// answered "Y").
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "setup/host_recipes.h"

namespace kv {

// One BBS family offered on the BBS set-up screen.
struct BbsType {
  const char* shown;    // the menu item
  const char* code;     // the door's command-line words for it
  const char* example;  // shown under the drop-file question
  LinuxHost host = LinuxHost::None;  // a Linux host: its launcher and pasted lines
};
constexpr int kBbsTypeCount = 13;
extern const std::array<BbsType, kBbsTypeCount> kBbsTypes;

// The bank settings' labels, for lines 6 to 17.
extern const std::array<const char*, 12> kBankLabels;

// Which BBS, where its drop file is, the sysop's and the board's names.
void BbsSetupScreen();
// The twelve numbers of the bank.
void BankSettingsScreen();
// A bank-settings field's value: blanks around it, an optional sign and
// digits; anything else (or nothing) is 0. Beyond the 16-bit range the
// value is held at its end, and *capped is set.
int16_t FieldValue(const std::string& typed, bool* capped = nullptr);

// Asks for the directories and a locked rate, then writes KELVANE.BAT and
// kelvane.sh beside it. For a Linux host it asks for the door's folder and
// the launcher's (both must exist), writes kelvane.sh and beside it
// kelvane-host.txt, the lines to paste into the host's configuration, and
// shows them. A launcher that cannot be written is reported on the screen
// and nothing else changes.
void BatchFileScreen();

// Shows a text file in pages of 22 rows: any key shows the next page, S
// stops. Lines longer than the screen continue on the next row.
void ViewDocument(const std::string& name);

}  // namespace kv
