// The bank's settings file: lines 1-4 the door configuration, line 5
// reserved, lines 6-17 the bank's limits and rates, each line read by the
// settings library's rule (settings/settings_file.h).
#pragma once

namespace kv {

// openFile 0: takes lines 5-17 of the settings file InitDoor read.
// openFile 1: reads the settings file named on the command line
// (gBank.SettingsFile) and takes lines 1-4 into the door configuration
// itself, then lines 5-17.
// Lines 6-16 are held as single-precision numbers; line 17 (RichAccount%)
// is rounded half to even and held to the signed 16-bit range.
void ReadBankSettings(int openFile);

}  // namespace kv
