// The BBS drop files: which layout a drop type names, and the dispatch to
// the reader and writer of each (one file per layout in this folder). Every
// reader fills a CallerRecord and the connection of a DropLink; every
// writer puts the caller's new time back into the same file, leaving every
// byte or line it does not own as the board wrote it.
#pragma once

#include <string>

#include "doorkit/dropfiles/caller_record.h"
#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/dropfiles/drop_link.h"

namespace kv {

enum class DropLayout { kLocal, kPcbSys12, kPcbSys14, kDoorSys, kCallInfo, kDorInfo, kDoor32Sys };

// The layout of a drop type ("PCB121" -> kPcbSys12 ...); a name that is not
// a drop type gives the start value's layout, kPcbSys14.
DropLayout LayoutOf(const std::string& dropType);
// The COM port a PCBoard 12 drop type names: 1 for "PCB121", else 2.
int Pcb12Port(const std::string& dropType);

// What the write-back puts into the drop file besides the caller: the
// minutes to hand back to the board (asked for only by the layouts that
// carry them, when they write), the minutes the door gave (+) or took (-)
// during the call, and a change to DOOR.SYS's lines for a host that takes
// the bank's moves back (nullptr: none).
struct DropWriteBack {
  float (*minutesLeft)() = nullptr;
  float timeAdjusted = 0;
  LineChange doorSysLines = nullptr;
};

// Reads the link's drop file in the layout of its DropType ("LOCAL":
// nothing, the sysop logs in instead). A short or damaged file raises
// DropFileDamage (drop_fields.h).
void ReadDropFields(DropLink& link, CallerRecord& caller);
// Writes the drop file back in the layout of DropType ("LOCAL" and
// "DOOR32", which has no field for it: nothing).
void WriteDropFields(DropLink& link, const CallerRecord& caller, const DropWriteBack& back);

}  // namespace kv
