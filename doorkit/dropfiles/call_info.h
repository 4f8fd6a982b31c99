// Wildcat's CALLINFO.BBS (drop type "WILDCAT"): one value per line.
//
//   1 name                   11 (kept)              21 (kept, 10 characters)
//   2 speed code             12 conferences (line)  22 times on
//   3 city (whole line)      13, 14 (kept)            23 page length
//   4 security level         15 kilobytes down      24 (kept)
//   5 minutes left              today               25, 26 files up, down
//   6 "COLOR" or "MONO"      16 kilobytes allowed   27 data bits ("8  { Databits } ")
//   7 password               17 home phone          28 "LOCAL" or "REMOTE"
//   8 record number          18 date of last call   29 port ("COM1")
//   9 (kept)                 19 "NOVICE"/"EXPERT"   30 on: as the board
//   10 log-on time (hh:mm)   20 protocol               wrote them
//
// Speed codes: 0 2400, 1 300, 2 1200, 3 9600, 4 19200, 5 local, 6 38400;
// 7 (other) and any code not listed: the locked rate (LOCKED:) when one is
// given, else 19200.
#pragma once

#include "doorkit/dropfiles/caller_record.h"
#include "doorkit/dropfiles/drop_link.h"

namespace kv {

// Reads the link's DropFilePath into the caller and the link.
void ReadCallInfo(DropLink& link, CallerRecord& caller);
// Rewrites the drop file with minutesLeft and the fields the door keeps.
void WriteCallInfo(DropLink& link, const CallerRecord& caller, float minutesLeft);

}  // namespace kv
