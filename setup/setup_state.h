// What KVSETUP holds for the whole run: the settings file's name and
// contents, the BBS type chosen for the launcher, and whether the settings
// file is to be written at the exit.
#pragma once

#include <string>

#include "settings/settings_file.h"
#include "setup/host_recipes.h"

namespace kv {

// The settings file's contents, as the settings library holds them.
using SetupSettings = SettingsFile;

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
