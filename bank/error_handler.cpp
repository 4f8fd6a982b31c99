// The program-wide error handler.
#include "bank/error_handler.h"

#include "bank/account_file.h"
#include "doorkit/caller_text.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "doorkit/number_text.h"
#include "driver/local_screen.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kv {

void ErrorHandler(int number, const std::string& logged) {
  int row = 0, column = 0;
  if (WinGetCursor(1, row, column) != 0) WinDefine(1, 0, 1, 1, 25, 80);
  gDoor.Window = 1;
  // The texts start on a line of their own, also after a half-written one.
  if (LocalColumn() > 1) LocalWrite("", 1);
  if (number == 53) {
    LocalWrite("Error opening a data file!!!", 1);
    LocalWrite("Double check that you specified the config. file first,", 1);
    LocalWrite("and that you are in the correct directory.", 1);
    for (int i = 0; i < 3; ++i) ConsoleBeep(800, 150);
  }
  LocalWrite("Error " + NumberText(number) + " !!!!", 1);
  if (!logged.empty()) LocalWrite(logged, 1);
  LocalWrite("If this error is persistant, please send me a copy of the KVERROR.LOG file!", 1);
  SetLocalColour(31, 0);
  LocalWrite("*** DOUBLE CHECK THAT YOU ARE PUTTING YOUR CONFIG. FILE FIRST!!! ***", 1);
  SetLocalColour(7, 0);
  std::string name = gCaller.UserName.empty() ? "maintenance" : HarmlessText(gCaller.UserName);
  try {
    AppendTextLine("KVERROR.LOG", "Error " + NumberItem(number) + " occurred on " + TimeOfDay() +
                                      ", " + DateText() + " while user " + name + " was online.");
    if (!logged.empty()) AppendTextLine("KVERROR.LOG", logged);
  } catch (const BasicError&) {
    LocalWrite("KVERROR.LOG could not be written either.", 1);
  }
  gDoor.ConfigFile.Close();
  CloseBankFiles();
  EndProgram(1);
}

}  // namespace kv
