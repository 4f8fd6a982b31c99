// What to paste into each Linux host's configuration.
#include "setup/host_recipes.h"

namespace kv {

namespace {

std::string Synchronet(const std::string& launcher, const std::string& doorFolder, bool socket) {
  // The name goes straight behind %n with no slash between, as in %nDOOR32.SYS. The MINUTES= and
  // CREDITS= words after it reach the door through "$@" in kelvane.sh.
  const std::string drop = socket ? "DOOR32.SYS" : "DOOR.SYS";
  // The std::string in front makes the whole chain string addition; a literal plus a conditional
  // of literals would be two char pointers, which + cannot join.
  return std::string("Kelvane on Synchronet: ") + (socket ? "the socket and DOOR32.SYS" : "Standard I/O and the 52-line DOOR.SYS") +
         ".\n"
         "In SCFG, External Programs > Online Programs (Doors) > a section > add Kelvane:\n"
         "\n"
         "  Name                        Kelvane\n"
         "  Internal Code               KELVANE\n"
         "  Start-up Directory          " + doorFolder + "\n"
         "  Command Line                " + launcher + " %n" + drop + " MINUTES=%M CREDITS=%$\n"
         "  Multiple Concurrent Users   Yes\n"
         "  I/O Method                  " + (socket ? "Socket" : "Standard") + "\n"
         "  Native Executable/Script    Yes\n"
         "  Use Shell or New Context    No\n"
         "  Modify User Data            Yes\n"
         "  BBS Drop File Type          " + (socket ? "DOOR32.SYS" : "GAP (extended) DOOR.SYS (52 lines)") + "\n"
         "  Place Drop File In          Node Directory\n"
         "\n"
         "kelvane.sh already holds " + (socket ? "SBBS" : "STDIO and SBBS") +
         ": Synchronet takes the bank's moves back from the\n"
         "drop file (" + (socket ? "MODUSER.DAT beside DOOR32.SYS" : "DOOR.SYS lines 30 and 42") +
         "), so deposits and withdrawals are real.\n"
         "Do not add UTF8: Synchronet turns code page 437 into UTF-8 itself.\n";
}

// The flag changes only the title line and dropFileType; io stays stdio, since both ENiGMA entries
// of kBbsTypes carry STDIO NOREADBACK ALIAS.
std::string Enigma(const std::string& launcher, const std::string& doorFolder, bool door32) {
  // doorKelvane stands twice, as the menu entry and in @menu:doorKelvane; rename both together, or
  // the K command leads to no entry.
  return std::string("Kelvane on ENiGMA: Standard I/O and ") + (door32 ? "DOOR32.SYS" : "DOOR.SYS") +
         ".\n"
         "In your menu file (config/menus/<board>-doors.hjson or the like), under menus:\n"
         "\n"
         "  doorKelvane: {\n"
         "    desc: Kelvane\n"
         "    module: abracadabra\n"
         "    config: {\n"
         "      name: Kelvane\n"
         "      dropFileType: " + (door32 ? "DOOR32" : "DOOR") + "\n"
         "      cmd: " + launcher + "\n"
         "      args: [ \"{dropFilePath}\" ]\n"
         "      cwd: " + doorFolder + "\n"
         "      io: stdio\n"
         "    }\n"
         "  }\n"
         "\n"
         "and in the menu that reaches it (for example doorMenu), in its submit list:\n"
         "\n"
         "  {\n"
         "    value: { command: \"K\" }\n"
         "    action: @menu:doorKelvane\n"
         "  }\n"
         "\n"
         "ENiGMA hands every door a fixed time (256 minutes in DOOR.SYS, 546 in\n"
         "DOOR32.SYS) and reads nothing back, so kelvane.sh holds NOREADBACK: moves\n"
         "of minutes and kilobytes are refused with a message. Replace it with\n"
         "BANKGAME to run the bank as a game (the callers are told so).\n"
         "ENiGMA does not keep real names unique, so kelvane.sh also holds ALIAS:\n"
         "accounts belong to the board's user names, which are.\n"
         "Do not add UTF8: ENiGMA turns code page 437 into UTF-8 itself.\n";
}

}  // namespace

// Both paths go into the text unchanged, so the caller prepares them: doorFolder has already been
// through RootPath.
std::string HostConfigText(LinuxHost host, const std::string& launcher, const std::string& doorFolder) {
  switch (host) {
    case LinuxHost::SynchronetStdio:
      return Synchronet(launcher, doorFolder, false);
    case LinuxHost::SynchronetSocket:
      return Synchronet(launcher, doorFolder, true);
    case LinuxHost::EnigmaDoorSys:
      return Enigma(launcher, doorFolder, false);
    case LinuxHost::EnigmaDoor32:
      return Enigma(launcher, doorFolder, true);
    // This host's entry in kBbsTypes holds NOREADBACK without STDIO, which is why the text tells
    // the sysop when to add it.
    case LinuxHost::OtherDoor32:
      return "Kelvane on a board that writes DOOR32.SYS.\n"
             "Have the board write DOOR32.SYS and start\n"
             "\n"
             "  " + launcher + " <path of DOOR32.SYS>\n"
             "\n"
             "in " + doorFolder + ". The door takes the caller's line from DOOR32.SYS\n"
             "(comm type 2: the telnet socket; add STDIO to the line when the board runs\n"
             "doors on standard input and output). DOOR32.SYS has no field for the time\n"
             "left, so kelvane.sh holds NOREADBACK: moves of minutes and kilobytes are\n"
             "refused with a message (BANKGAME instead runs the bank as a game).\n";
    // Listed instead of a default label, so that a compiler can warn when a new host has no case
    // here.
    case LinuxHost::None:
      break;
  }
  // BatchFileScreen asks for a recipe only when the host is not None, so this empty text is not
  // written to a file there.
  return "";
}

}  // namespace kv
