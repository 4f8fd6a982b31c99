// The bank's settings file: lines 1-4 the door configuration, line 5
// reserved, lines 6-17 the bank's limits and rates.
#pragma once

namespace kv {

// openFile 0: goes on from line 5 of the file InitDoor left open.
// openFile 1: opens the settings file named on the command line and reads
// lines 1-4 itself. Then reads lines 5-17 and closes the file.
void ReadBankSettings(int openFile);

}  // namespace kv
