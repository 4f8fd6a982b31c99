// Start-up, main menu and exit of KVSETUP.
#include "setup/kvsetup_run.h"

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "setup/error_report.h"
#include "platform/file_replace.h"
#include "setup/screen_tools.h"
#include "setup/settings_file.h"
#include "setup/setup_screens.h"
#include "setup/setup_state.h"
#include "setup/text_screen.h"
#include "setup/title_picture.h"

namespace kv {

namespace {

// Runs the installer from the title picture to the exit code. RunKvsetup resets the shared state,
// lets ChooseSettingsFile load or create the settings file, then stays in MainMenu, whose screens
// leave their answers in gSetup. After the menu it calls WriteSettings if WriteOnQuit is set. A
// BasicError from any of these steps ends the run and becomes the report that main prints once the
// terminal is given back.
constexpr size_t kTypedNameChars = 12;

// Takes the settings file from the command line, or asks for its name;
// a name that names no file creates it empty at once. False when the sysop
// left with Esc at the question: nothing is created.
bool ChooseSettingsFile(const std::string& firstArgument) {
  // An empty argument, a folder or a file that cannot be opened fails this test, and the name is
  // then asked for.
  if (CanOpenFile(firstArgument)) {
    Print("Reading " + firstArgument + "....");
    LoadSettings(firstArgument);
    gSetup.SettingsFileName = firstArgument;
    Delay(1500);
    return true;
  }
  std::string name;
  // ENTER alone leaves the name empty and asks again; only Esc leaves without one.
  while (name.empty()) {
    Locate(5, CursorRow());
    SetColour(3);
    Print("Enter the filename of the config. file to use: ");
    SetColour(7);
    if (!ReadLineOrEsc(kScreenCols - CursorCol(), name)) return false;
    name = name.substr(0, kTypedNameChars);
  }
  gSetup.SettingsFileName = name;
  if (CanOpenFile(name)) {
    LoadSettings(name);
  } else if (PathExists(name)) {
    // Tested before creating, so that CreateEmptyFile is not called on a path that is already
    // there, such as a folder, which CanOpenFile turns down.
    RaiseError(70, name + " exists but cannot be read");
  } else {
    CreateEmptyFile(name);
  }
  return true;
}

void MainMenu() {
  for (;;) {
    SetColour(7, 0);
    ClearScreen();
    DrawBox(10, 2, 70, 4, 1, kBoxSingle, 15, "");
    SetColour(13);
    PutText(12, 3, " Kelvane Installation/Config");
    DrawBox(23, 10, 55, 22, 6, kBoxDouble, 7, "Kelvane Installation");
    SetColour(15, 0);
    PutText(14, 5, "Use arrow keys to move menu bar, then enter to select.");
    // Filled again on each turn because BbsSetupScreen puts the BBS names into the same array. The
    // order has to match the case numbers below.
    gMenuItems = {"BBS Setup",           "Bank Settings",        "Create batch file", "Read Instructions",
                  "Read Whats New File", "Quit Installation", "", ""};
    Locate(26, 14);
    switch (MenuPick(6, 14, 7, 6)) {
      case 1:
        BbsSetupScreen();
        break;
      case 2:
        BankSettingsScreen();
        break;
      case 3:
        BatchFileScreen();
        break;
      case 4:
        ViewDocument("KELVANE.DOC");
        break;
      case 5:
        ViewDocument("WHATS.NEW");
        break;
      default:
        return;
    }
  }
}

}  // namespace

int RunKvsetup(const std::string& firstArgument, std::string& report) {
  const char* afterwards = "Nothing was written.";
  try {
    ResetSetupState();
    ScreenReset();
    PutPicture(TitlePicture());
    Locate(5, 20);
    SetColour(3);
    if (!ChooseSettingsFile(firstArgument)) {
      // Esc counts as a normal exit: code 0 and no report.
      report.clear();
      return 0;
    }
    // From here on the settings file exists, so a failure is reported with this sentence instead
    // of the first.
    afterwards = "The settings file was left as it was.";
    MainMenu();

    SetColour(7, 0);
    ClearScreen();
    Print("Thanks for using Kelvane!");
    // Inside the try, so a failed write still gives a report and exit code 1.
    if (gSetup.WriteOnQuit) WriteSettings();
    report.clear();
    return 0;
  } catch (const BasicError& e) {
    report = ErrorReport(e) + ". " + afterwards;
    return 1;
  }
}

}  // namespace kv
