// DOOR32.SYS (drop type "DOOR32"): 11 lines, one value per line, written
// by boards that hand the door the caller's line as an open handle.
//
//   1 comm type: 0 local, 1 serial, 2 telnet   7 alias
//   2 the line's handle (a descriptor)         8 security level
//   3 connect rate                             9 minutes left
//   4 the board's software                    10 emulation: 0 ASCII, 1 ANSI,
//   5 user record number                         2 AVATAR, 3 RIP
//   6 real name                               11 node
//
// The file has no field the board reads back for the caller's time, so the
// door leaves it as the board wrote it.
#pragma once

#include <string>

#include "doorkit/dropfiles/caller_record.h"
#include "doorkit/dropfiles/drop_link.h"

namespace kv {

// True when the path's file name is DOOR32.SYS, in any letter case.
bool NamesDoor32Sys(const std::string& path);
// Reads the link's DropFilePath into the caller and the link: a
// telnet line becomes the door's line on its handle (unless the STDIO or
// SOCKET= option already gave one), a serial line the handle as it is.
void ReadDoor32Sys(DropLink& link, CallerRecord& caller);

}  // namespace kv
