// PCBOARD.SYS of PCBoard 12 (drop types "PCB121" on COM1, "PCB122" on COM2):
// the 128-byte record, fields the door uses:
//
//   0-6  the sysop's switches ("-1" on, "0 " off)      56  graphics: "-1"
//   8    "N " sysop next, "X " exit to DOS                 (or "Y") on
//   10   connect speed, 4 characters ("Local")         70  record number
//   14   name, 27 characters                           76  seconds left, a
//                                                          single-precision real
//
// The write-back changes the switches, offset 8 and the seconds left, which
// are the minutes left (already less what the bank took) times 60.
#pragma once

#include "doorkit/dropfiles/caller_record.h"
#include "doorkit/dropfiles/drop_link.h"

namespace kv {

// Reads the link's DropFilePath into the caller and the link; the port is
// COM1 for "PCB121", else COM2.
void ReadPcbSys12(DropLink& link, CallerRecord& caller);
// Writes the switches and the seconds left (minutesLeft) back into the record.
void WritePcbSys12(DropLink& link, const CallerRecord& caller, float minutesLeft);

}  // namespace kv
