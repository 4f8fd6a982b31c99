// The Linux hosts KVSETUP knows beside the DOS families, and for each the
// lines the sysop pastes into that host's own configuration (KVSETUP shows
// them and writes them to kelvane-host.txt beside kelvane.sh). The launcher
// carries the door's words for the host; what only the host can fill in
// (Synchronet's %M and %$, ENiGMA's {dropFilePath}) is in the pasted lines.
//
// No host here gets UTF8: Synchronet and ENiGMA turn the door's code page
// 437 into UTF-8 for UTF-8 terminals themselves.
#pragma once

#include <string>

namespace kv {

enum class LinuxHost {
  None,              // a DOS family: KELVANE.BAT and kelvane.sh as ever
  SynchronetStdio,   // Standard I/O, 52-line DOOR.SYS, SBBS
  SynchronetSocket,  // the socket, DOOR32.SYS, SBBS
  EnigmaDoorSys,     // ENiGMA, Standard I/O, DOOR.SYS; reads nothing back
  EnigmaDoor32,      // ENiGMA, Standard I/O, DOOR32.SYS; reads nothing back
  OtherDoor32,       // another board writing DOOR32.SYS; reads nothing back
};

// The text to paste into the host's configuration, for a launcher at
// launcher (a full path) and the door in doorFolder. LF line ends.
std::string HostConfigText(LinuxHost host, const std::string& launcher, const std::string& doorFolder);

}  // namespace kv
