// The call's drop file read into the toolkit's state and written back from
// it: the drop-file library (doorkit/dropfiles) works on the DropLink that
// DoorState is built on and on gCaller; here the toolkit adds what belongs
// to the call: the sysop's local log-in, the damaged-file message on the
// local screen, the common steps after reading, the call's time and the
// host's account of the caller (host_account.h).
#pragma once

namespace kv {

// Reads the drop file named by DropFilePath in the layout of DropType (or
// logs the sysop in for "LOCAL"), then takes the common steps after
// reading. A short or damaged file shows "The drop file ( path ) is
// damaged: " and what is wrong on the local screen and raises a run-time
// error for the program-wide error handler.
void ReadDropFile();
// The reading alone, with the host's figures from DOOR.SYS: no log-in, no
// common steps (so no port is opened).
void ReadDropFileFields();
// Writes the drop file back in the layout of DropType ("LOCAL" and
// "DOOR32", which has no field for it: nothing), and for a host that takes
// the bank's moves back, what it must take.
void WriteDropFile();

}  // namespace kv
