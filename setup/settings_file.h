// The settings file as KVSETUP reads and writes it: 17 lines with CR LF
// ends; lines 1-4 the drop file, board and sysop names, line 5 reserved,
// lines 6-17 the bank's numbers as signed 16-bit integers in plain decimal.
//
// Reading takes lines 1-5 whole (so a file saved again keeps them as they
// were) and one number from each of lines 6-17: blanks before it are
// skipped, it ends at the next blank, and the rest of its line is ignored;
// an empty line, or a line past the end of the file, is 0. A number that is
// not a whole number raises BasicError 13, one outside -32768..32767 error
// 6, each with a message naming the file and the line.
#pragma once

#include <string>

#include "setup/setup_state.h"

namespace kv {

// The settings held in the bytes of a settings file named name.
SetupSettings ParseSettings(const std::string& bytes, const std::string& name);
// The bytes of the settings file for the settings.
std::string SettingsText(const SetupSettings& settings);

// Reads the named file into gSetup.Settings.
void LoadSettings(const std::string& name);
// Rewrites the file gSetup.SettingsFileName from gSetup.Settings; on a
// failure the file stays as it was.
void WriteSettings();

}  // namespace kv
