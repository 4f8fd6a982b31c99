// DORINFOn.DEF of RBBS and QuickBBS (drop type "RBBS"): one value per line.
//
//   1-3 board name, sysop's first and last names (not used)
//   4   port ("COM1"; "COM0" local, whatever line 5 says)
//   5   rate and format ("2400 BAUD,N,8,1", "19200 BAUD-R,N,8,1", "57600"):
//       the rate before the first blank (0: local), the data bits in the
//       third comma-separated field (8 when there is no such list)
//   6   (a number, kept)            10 graphics: 0 none, 1 ANSI, 2 AVATAR
//   7,8 caller's first, last name   11 security level
//   9   city                        12 minutes left
//
// Lines after the twelfth (boards add a thirteenth, "-1") are written back
// as the board wrote them.
#pragma once

#include "doorkit/dropfiles/caller_record.h"
#include "doorkit/dropfiles/drop_link.h"

namespace kv {

// Reads the link's DropFilePath into the caller and the link.
void ReadDorInfo(DropLink& link, CallerRecord& caller);
// Rewrites the drop file with minutesLeft and the fields the door keeps.
void WriteDorInfo(DropLink& link, const CallerRecord& caller, float minutesLeft);

}  // namespace kv
