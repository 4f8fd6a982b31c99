// DOOR.SYS (drop type "DOORSYS"): 31 lines or more, one value per line.
//
//   1 port ("COM2:"; "COM0:" local)     17 date of last call
//   2 connect rate                      18 seconds left
//   3 data bits                         19 minutes left
//   4 node                              20 "GR" ANSI, "NG" none, "7E" 7 bits
//   5 "Y" locked port, or the locked    21 page length
//     rate itself (a number above 0)    22 expert "Y"/"N"
//   6-9 the sysop's switches ("Y"/"N")  23 conferences (a whole line: it may
//   10 name, 11 city (whole line)          hold commas, "1,2,3")
//   12, 13 home and data phones         24 current conference
//   14 password                         25 expiry, 26 record number
//   15 security level                   27 protocol, 28-29 files up, down
//   16 times on                         30 kilobytes down today, 31 allowed
//
// Boards that write the 52-line form put more after line 31; the write-back
// keeps those lines exactly as the board wrote them, except for a host that
// takes the bank's moves back (SBBS): line 42, the minutes balance, and
// line 30 (the toolkit's host_account.h, through the write-back's hook).
#pragma once

#include <string>
#include <vector>

#include "doorkit/dropfiles/caller_record.h"
#include "doorkit/dropfiles/drop_link.h"

namespace kv {

// Reads the link's DropFilePath into the caller and the link.
void ReadDoorSys(DropLink& link, CallerRecord& caller);
// A change made to the lines about to be written back (nullptr: none).
using LineChange = void (*)(std::vector<std::string>& lines);
// Rewrites the drop file with minutesLeft and the fields the door keeps;
// hostLines, when given, changes the lines just before they are written.
void WriteDoorSys(DropLink& link, const CallerRecord& caller, float minutesLeft,
                  LineChange hostLines = nullptr);

}  // namespace kv
