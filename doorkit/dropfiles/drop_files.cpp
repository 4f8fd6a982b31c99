// Dispatch of the drop-file layouts.
#include "doorkit/dropfiles/drop_files.h"

#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/host_account.h"
#include "doorkit/dropfiles/call_info.h"
#include "doorkit/dropfiles/door32_sys.h"
#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/dropfiles/dor_info.h"
#include "doorkit/dropfiles/pcb_sys12.h"
#include "doorkit/dropfiles/pcb_sys14.h"
#include "doorkit/local_login.h"

namespace kv {

namespace {

// Chooses the reader or writer for the drop type held in gDoor. The table maps type names to
// layouts, LayoutOf searches it, and ReadDropFile and WriteDropFile each switch on the result, so
// both directions agree as long as DropType stays the same between them. Reading a file ends in
// the common steps, and writing ends in handing over the bank's moves where the layout does not do
// so itself.
struct DropTypeEntry {
  const char* name;
  DropLayout layout;
};

// Several names may share a layout; the PCBoard 12 reader still looks at DropType itself to tell
// "PCB121" from the others when it sets the port.
constexpr DropTypeEntry kDropTypes[] = {
    {"LOCAL", DropLayout::kLocal},       {"PCB12", DropLayout::kPcbSys12},
    {"PCB121", DropLayout::kPcbSys12},   {"PCB122", DropLayout::kPcbSys12},
    {"PCB14", DropLayout::kPcbSys14},    {"DOORSYS", DropLayout::kDoorSys},
    {"WILDCAT", DropLayout::kCallInfo},  {"RBBS", DropLayout::kDorInfo},
    {"DOOR32", DropLayout::kDoor32Sys},
};

}  // namespace

// The comparison is exact, letter case included: "pcb12" matches no entry and gets the fallback.
DropLayout LayoutOf(const std::string& dropType) {
  for (const DropTypeEntry& entry : kDropTypes) {
    if (dropType == entry.name) return entry.layout;
  }
  return DropLayout::kPcbSys14;
}

void ReadDropFile() {
  // There is no default case, so a compiler that checks enum switches can point out a layout added
  // without a reader.
  switch (LayoutOf(gDoor.DropType)) {
    case DropLayout::kLocal:
      LocalLogIn();  // takes the common steps itself
      return;
    case DropLayout::kPcbSys12:
      ReadPcbSys12();
      break;
    case DropLayout::kPcbSys14:
      ReadPcbSys14();
      break;
    case DropLayout::kDoorSys:
      ReadDoorSys();
      break;
    case DropLayout::kCallInfo:
      ReadCallInfo();
      break;
    case DropLayout::kDorInfo:
      ReadDorInfo();
      break;
    case DropLayout::kDoor32Sys:
      ReadDoor32Sys();
      break;
  }
  // Reached only when a reader returns; DropFileDamaged does not, so a damaged file never gets
  // this far.
  CommonStepsAfterReading();
}

void WriteDropFile() {
  switch (LayoutOf(gDoor.DropType)) {
    case DropLayout::kLocal:
      break;
    case DropLayout::kPcbSys12:
      WritePcbSys12();
      break;
    case DropLayout::kPcbSys14:
      WritePcbSys14();
      break;
    case DropLayout::kDoorSys:
      WriteDoorSys();
      break;
    case DropLayout::kCallInfo:
      WriteCallInfo();
      break;
    case DropLayout::kDorInfo:
      WriteDorInfo();
      break;
    case DropLayout::kDoor32Sys:
      break;  // no field for the time (with SBBS: MODUSER.DAT, below)
  }
  // DOOR.SYS carries the host's balance itself; the others leave the
  // bank's moves in MODUSER.DAT beside them.
  const DropLayout layout = LayoutOf(gDoor.DropType);
  // The DOOR.SYS writer has already called WriteHostDoorSys, and a local login has no board to
  // tell. DOOR32 does pass this test, so this call is its only write-back.
  if (layout != DropLayout::kLocal && layout != DropLayout::kDoorSys) WriteModUser();
}

}  // namespace kv
