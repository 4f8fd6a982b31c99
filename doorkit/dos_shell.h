// The sysop's DOS shell (F5): the caller is told to wait, the local screen
// is put aside in QL40.BSV, the serial port is held, the command
// interpreter runs on the local terminal, and everything is brought back.
//
// QL40.BSV is a memory-image file: byte FDh; the 16-bit video segment
// (B800h); the 16-bit offset 0; the 16-bit length 4000; then the 4000 bytes
// of the 80 x 25 text screen, each cell its character byte then its
// attribute byte, row by row from the top left. 16-bit fields are
// little-endian. The file exists only while the shell runs.
#pragma once

#include <string>

namespace kv {

constexpr const char* kScreenImageFile = "QL40.BSV";

// Writes the local screen to QL40.BSV (replacing it); a write failure
// raises BasicError.
void SaveScreen();
// Loads QL40.BSV back onto the local screen and deletes it; a missing,
// unreadable or malformed file raises BasicError.
void RestoreScreen();
// The whole F5 step: messages, screen, port, interpreter; deadline becomes
// now + InactivitySeconds. A shell that cannot be started raises
// BasicError (the port and screen are then left as they are).
void DosShell(int& deadline);

}  // namespace kv
