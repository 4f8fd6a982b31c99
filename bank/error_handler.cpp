// The program-wide error handler.
#include "bank/error_handler.h"

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "doorkit/caller_text.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"
#include "driver/local_screen.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

namespace {

// Who was on when it happened, as the log line says it.
std::string WhoWasOn() {
  if (gBank.MaintenanceRun == 1) return "while user maintenance was online.";
  if (gCaller.UserName.empty()) return "before a caller was signed in.";
  return "while user " + HarmlessText(gCaller.UserName) + " was online.";
}

}  // namespace

void ErrorsFromMaintenance() { gBank.MaintenanceRun = 1; }

void ErrorHandler(const BasicError& error) {
  const int number = error.number;
  const std::string cause = std::string(ErrorMeaning(number)) + ": " + HarmlessText(error.what());
  int row = 0, column = 0;
  if (WinGetCursor(1, row, column) != 0) WinDefine(1, 0, 1, 1, kScreenRows, kScreenCols);
  gDoor.Window = 1;
  // The texts start on a line of their own, also after a half-written one.
  if (LocalColumn() > 1) LocalWrite("", 1);
  // A terminal that may be the caller's gets no advice meant for the sysop.
  const bool sysop = gDoor.SysopConsole == 1 || gDoor.StdioLine == 1 || gCaller.UserName.empty();
  if (number == 53 && sysop) {
    LocalWrite("Error opening a data file!!!", 1);
    LocalWrite("Double check that you specified the config. file first,", 1);
    LocalWrite("and that you are in the correct directory.", 1);
    for (int i = 0; i < 3; ++i) ConsoleBeep(800, 150);
  }
  LocalWrite("Error " + NumberText(number) + " !!!!", 1);
  if (sysop) {
    LocalWrite(cause, 1);
    if (!error.logged.empty()) LocalWrite(HarmlessText(error.logged), 1);
    LocalWrite("The error and its cause are logged in KVERROR.LOG.", 1);
    SetLocalColour(31, 0);
    LocalWrite("*** DOUBLE CHECK THAT YOU ARE PUTTING YOUR CONFIG. FILE FIRST!!! ***", 1);
  } else {
    LocalWrite("The bank had to stop; the sysop will find why in the error log.", 1);
  }
  SetLocalColour(7, 0);
  try {
    AppendTextLine("KVERROR.LOG", "Error " + NumberItem(number) + " occurred on " + TimeOfDay() + ", " +
                                      DateText() + " " + WhoWasOn() + " " + cause);
    if (!error.logged.empty()) AppendTextLine("KVERROR.LOG", error.logged);
  } catch (const BasicError&) {
    LocalWrite("KVERROR.LOG could not be written either.", 1);
  }
  CloseBankFiles();
  EndProgram(1);
}

}  // namespace kv
