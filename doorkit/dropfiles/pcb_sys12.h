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

namespace kv {

// Reads DropFilePath into the caller fields and the connection state.
void ReadPcbSys12();
// Writes the switches and the seconds left back into the record.
void WritePcbSys12();

}  // namespace kv
