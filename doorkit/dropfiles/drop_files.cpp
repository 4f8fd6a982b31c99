// Dispatch of the drop-file layouts.
//
// This build reads no drop file yet: the door runs in local mode only. A
// settings file that names a BBS drop file gets a clear message at start-up
// and nothing is touched.
#include "doorkit/dropfiles/drop_files.h"

#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "platform/platform.h"

namespace kv {

void ReadDropFile() {
  SetLocalColour(12, 0);
  LocalWrite("Drop file type " + gDoor.DropType + " is not supported by this version.", 1);
  LocalWrite("Start the door with the LOCAL option for local mode.", 1);
  EndProgram(1);
}

void WriteDropFile() {}

}  // namespace kv
