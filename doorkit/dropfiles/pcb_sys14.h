// PCBOARD.SYS of PCBoard 14 (drop type "PCB14"): the 128-byte record,
// fields the door uses:
//
//   0-6  the sysop's switches ("-1" on, "0 " off)   65   conference (a byte)
//   8    "N" sysop next, "X" exit to DOS            78   minutes the door gave
//   11   "Y" ANSI, "7" 7 data bits                       or took (16-bit)
//   13   port speed, 5 characters (0: see 18)       84   name, 25 characters
//   18   connect speed, 5 characters ("Local")      109  minutes left (16-bit)
//   23   record number (16-bit)                     111  node (a byte; a
//   40   password, 12 characters                         blank is node 0)
//   63   kilobytes allowed (16-bit)                 121  message word, 4 bytes
//                                                   125  port digit ("0", " ":
//                                                        local)
//
// The write-back changes the switches, offset 8, the password, offset 78
// (plus the minutes the door gave or took, held to 16 bits) and the message word.
#pragma once

#include "doorkit/dropfiles/caller_record.h"
#include "doorkit/dropfiles/drop_link.h"

namespace kv {

// Reads the link's DropFilePath into the caller and the link.
void ReadPcbSys14(DropLink& link, CallerRecord& caller);
// Writes the switches and timeAdjusted, the minutes the door gave (+) or
// took (-), back into the record.
void WritePcbSys14(DropLink& link, const CallerRecord& caller, float timeAdjusted);

}  // namespace kv
