// The BBS drop files: which layout DropType names, and the dispatch to the
// reader and writer of each (one file per layout in this folder). Every
// reader fills CallerRecord and the connection state of DoorState; every
// writer puts the caller's new time back into the same file, leaving every
// byte or line it does not own as the board wrote it.
#pragma once

#include <string>

namespace kv {

enum class DropLayout { kLocal, kPcbSys12, kPcbSys14, kDoorSys, kCallInfo, kDorInfo, kDoor32Sys };

// The layout of a drop type ("PCB121" -> kPcbSys12 ...); a name that is not
// a drop type gives the start value's layout, kPcbSys14.
DropLayout LayoutOf(const std::string& dropType);

// Reads the drop file named by DropFilePath in the layout of DropType (or
// logs the sysop in for "LOCAL"), then takes the common steps after
// reading. A short or damaged file raises a run-time error for the
// program-wide error handler.
void ReadDropFile();
// Writes the drop file back in the layout of DropType ("LOCAL" and
// "DOOR32", which has no field for it: nothing), and for a host that takes
// the bank's moves back, what it must take.
void WriteDropFile();

}  // namespace kv
