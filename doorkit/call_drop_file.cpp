// The call's drop file, between the drop-file library and the toolkit.
#include "doorkit/call_drop_file.h"

#include "doorkit/call_time.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/drop_files.h"
#include "doorkit/dropfiles/drop_text.h"
#include "doorkit/host_account.h"
#include "doorkit/local_login.h"

namespace kv {

namespace {

// Runs body; a damaged drop file is shown to the sysop before its error
// goes on to the program-wide handler.
template <typename F>
void ShowingDamage(F body) {
  try {
    body();
  } catch (const DropFileDamage& e) {
    SetLocalColour(12, 0);
    if (LocalColumn() > 1) LocalWrite("", 1);
    LocalWrite("The drop file ( " + gDoor.DropFilePath + " ) is damaged: " + e.shown, 1);
    SetLocalColour(7, 0);
    throw;
  }
}

}  // namespace

void ReadDropFileFields() {
  ShowingDamage([] { ReadDropFields(gDoor, gCaller); });
  // DOOR.SYS carries the host's balance itself (its lines as already read).
  if (LayoutOf(gDoor.DropType) == DropLayout::kDoorSys) ReadHostDoorSys(ReadDropText(gDoor, 0).lines);
}

void ReadDropFile() {
  if (LayoutOf(gDoor.DropType) == DropLayout::kLocal) {
    LocalLogIn();  // takes the common steps itself
    return;
  }
  ReadDropFileFields();
  CommonStepsAfterReading();
}

void WriteDropFile() {
  DropWriteBack back;
  back.minutesLeft = MinutesToHandBack;
  back.timeAdjusted = gDoor.TimeAdjusted;
  back.doorSysLines = WriteHostDoorSys;
  ShowingDamage([&back] { WriteDropFields(gDoor, gCaller, back); });
  // DOOR.SYS carries the host's balance itself; the others leave the
  // bank's moves in MODUSER.DAT beside them.
  const DropLayout layout = LayoutOf(gDoor.DropType);
  if (layout != DropLayout::kLocal && layout != DropLayout::kDoorSys) WriteModUser();
}

}  // namespace kv
