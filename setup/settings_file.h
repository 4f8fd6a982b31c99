// The installer's settings file: read whole at the start (lines the file
// does not have are empty, or 0), rewritten whole at the exit. The rules
// for every line are the settings library's (settings/settings_file.h),
// which the door reads by as well.
#pragma once

#include <string>

#include "settings/settings_file.h"
#include "setup/setup_state.h"

namespace kv {

// Reads the named file into gSetup.Settings.
void LoadSettings(const std::string& name);
// Rewrites the file gSetup.SettingsFileName from gSetup.Settings; on a
// failure the file stays as it was.
void WriteSettings();

}  // namespace kv
