// The BBS set-up screen: the BBS family, its drop file, the sysop's names
// and the board's name.
#include <cctype>

#include "setup/screen_tools.h"
#include "setup/setup_screens.h"
#include "setup/setup_state.h"
#include "setup/text_screen.h"

namespace kv {

// The door acts on /X1 and /X2 for the QuickBBS exit file, so those two
// entries carry the switch with its slash.
const std::array<BbsType, kBbsTypeCount> kBbsTypes = {{
    {"QuickBBS 2.76 ExitInfo", "RBBS /X1", "Example:  C:\\QUICKBBS\\DORINFO1.DEF"},
    {"QuickBBS 2.80 ExitInfo", "RBBS /X2", "Example:  C:\\QUICKBBS\\DORINFO1.DEF"},
    {"PCBoard 11.8/12.x Com1", "PCB121", "Example:  C:\\PCBOARD\\PCBOARD.SYS"},
    {"PCBoard 11.8/12.x Com2", "PCB122", "Example:  C:\\PCBOARD\\PCBOARD.SYS"},
    {"PCBoard 14.x", "PCB14", "Example:  C:\\PCBOARD\\PCBOARD.SYS"},
    {"WildCat 2.0", "WILDCAT", "Example:  C:\\WILDCAT\\DOOR.SYS"},
    {"RBBS or Uses DORINFO1.DEF", "RBBS", "Example:  C:\\RBBS\\DORINFO1.DEF"},
    {"Uses 31-Line DOOR.SYS", "DOORSYS", "Example:  C:\\GAP\\DOOR.SYS"},
    // Linux hosts: the drop file's path comes on the command line from the
    // host; line 1 of the settings is only the fallback.
    {"Synchronet, Standard I/O", "STDIO SBBS", "Example:  /sbbs/node1/DOOR.SYS", LinuxHost::SynchronetStdio},
    {"Synchronet, socket+DOOR32", "SBBS", "Example:  /sbbs/node1/DOOR32.SYS", LinuxHost::SynchronetSocket},
    {"ENiGMA\xab, DOOR.SYS", "STDIO NOREADBACK ALIAS", "Example:  /enigma-bbs/drop/node1/DOOR.SYS",
     LinuxHost::EnigmaDoorSys},
    {"ENiGMA\xab, DOOR32.SYS", "STDIO NOREADBACK ALIAS", "Example:  /enigma-bbs/drop/node1/DOOR32.SYS",
     LinuxHost::EnigmaDoor32},
    {"Other board, DOOR32.SYS", "NOREADBACK", "Example:  /bbs/node1/DOOR32.SYS", LinuxHost::OtherDoor32},
}};

namespace {

// A label, then a field of the given width on the grey box.
std::string AskName(int row, const std::string& label, int width) {
  SetColour(15);
  PutText(7, row, label);
  return EditField(width, 7, 0, 3, 7, "");
}

}  // namespace

void BbsSetupScreen() {
  SetColour(7, 0);
  ClearScreen();
  DrawBox(5, 1, 35, 17, 5, kBoxDoubleTop, 14, "Select Your BBS ");
  for (size_t i = 0; i < kBbsTypes.size(); ++i) gMenuItems[i] = kBbsTypes[i].shown;
  Locate(7, 4);
  const BbsType& chosen = kBbsTypes[static_cast<size_t>(MenuPick(kBbsTypeCount, 15, 7, 5) - 1)];
  gSetup.BbsType = chosen.code;
  gSetup.Host = chosen.host;

  DrawBox(5, 18, 78, 22, 4, kBoxSingle, 15, "");
  SetColour(13);
  PutText(7, 19, "Enter the full path and name to your BBS DropFile: ");
  SetColour(7);
  PutText(7, 20, chosen.example);
  Locate(7, 21);
  std::string dropFile = EditField(50, 7, 0, 3, 5, "");

  DrawBox(5, 18, 78, 22, 7, kBoxDoubleTop, 11, "");
  std::string first = AskName(19, "Enter your first name: ", 15);
  std::string last = AskName(20, "Enter your  last name: ", 15);
  std::string board = AskName(21, "Enter your   BBS name: ", 30);

  SetColour(10, 0);
  PutText(5, 23, "Save this information (Y/N)? ");
  std::string key = ReadKey();
  if (key.size() == 1 && std::toupper(static_cast<unsigned char>(key[0])) == 'Y') {
    gSetup.Settings.DropFilePath = dropFile;
    gSetup.Settings.BoardName = board;
    gSetup.Settings.SysopFirst = first;
    gSetup.Settings.SysopLast = last;
    gSetup.WriteOnQuit = true;
  }
}

}  // namespace kv
