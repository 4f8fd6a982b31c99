// kelvane --help.
#include "app/command_help.h"

namespace kv {

// Hands back the whole usage screen as one string literal, joined from the adjacent pieces at
// compile time, so the pointer stays valid for the whole run and must not be freed; main writes it
// with fputs before the console is opened, and since the MINUTES and CREDITS lines contain %M and
// %$, the text must not be passed to printf as a format string, where those would be read as
// conversions.
const char* DoorHelpText() {
  return "Usage: kelvane <settings file> [words]\n"
         "       kelvane --help | -h | /?    this list\n"
         "       kelvane --version           the version\n"
         "\n"
         "Words, in any case (switches may start with - instead of /):\n"
         "  /M              the daily maintenance run, then end (cron: see KELVANE.DOC)\n"
         "  /R              write the bank's report (bulletins, web page, JSON), then end\n"
         "  REPORTS=<dir>   where the report goes (after /M and with /R); default the bank\n"
         "  /D              log the QuickBBS settlement figures to DEBUG.LOG\n"
         "  /X1, /X2        QuickBBS 2.7x / 2.8x: settle time and kilobytes in EXITINFO.BBS\n"
         "  LOCAL           the sysop signs in at the console; no drop file is read\n"
         "  PCB121, PCB122  the drop file is a PCBoard 12 PCBOARD.SYS (port COM1 / COM2)\n"
         "  DOORSYS         read the drop file as DOOR.SYS, whatever its name\n"
         "  WILDCAT         read the drop file as CALLINFO.BBS, whatever its name\n"
         "  RBBS            read the drop file as DORINFOn.DEF, whatever its name\n"
         "  DOOR32          read the drop file as DOOR32.SYS, whatever its name\n"
         "  <path>          a word that names an existing file is the drop file\n"
         "  LOCKED:<rate>   open the serial port at this locked rate\n"
         "  IRQ=<n>         the serial port's interrupt line (with ADDR=)\n"
         "  ADDR=&H<hex>    the serial port's address (with IRQ=)\n"
         "  PS2             the serial ports of a PS/2\n"
         "  NETWORK         several nodes share the bank\n"
         "  STDIO           the caller is on standard input and output\n"
         "  SOCKET=<n>      the caller is on the telnet socket left open as descriptor n\n"
         "  UTF8            the caller's terminal shows UTF-8 (not under Synchronet or ENiGMA)\n"
         "  SBBS            Synchronet takes the bank's moves back after the call\n"
         "  MINUTES=<n>     with SBBS: the caller's minutes balance on the host (%M)\n"
         "  CREDITS=<n>     with SBBS: the caller's credits in bytes on the host (%$)\n"
         "  NOREADBACK      the host reads nothing back: moves of minutes and kilobytes\n"
         "                  are refused\n"
         "  BANKGAME        the host reads nothing back: the bank runs as a declared game\n"
         "  ALIAS           accounts belong to the board's user names (DOOR.SYS line 36,\n"
         "                  DOOR32.SYS line 7), not to the callers' real names\n"
         "  SHELL           allow the sysop's shell (F5), on the sysop's own console only\n"
         "\n"
         "The sysop's manual is KELVANE.DOC.\n";
}

}  // namespace kv
