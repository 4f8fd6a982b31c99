// QuickBBS's EXITINFO.BBS: read at sign-in, and settled on the way back to
// the BBS with the minutes and kilobytes gained or given up in the bank
// (and, with /D, the figures logged to DEBUG.LOG).
//
// The fields the door touches are signed 16-bit little-endian at the same
// offsets in every version of the record (below). Every other byte is
// written back unchanged, and the file keeps its length.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Offsets of the fields the door uses; DailyKLimit is only read.
constexpr int kExitTodayK = 385;
constexpr int kExitElapsed = 387;
constexpr int kExitTmLimit = 435;
constexpr int kExitDailyKLimit = 451;

// Reads the exit file in the drop file's folder, whatever its length; error
// 53 when it is missing, 62 when it is too short to hold the fields.
void ReadExitInfo();
// Settles the call into the exit record (sums held to the 16-bit range),
// writes it back over the same bytes and, with /D, logs the figures to
// DEBUG.LOG; error 53 when the exit file has gone meanwhile.
void WriteExitInfo();
// Settles the call into the exit file once per call (on QuickBBS boards
// only): by "Q" before the sign-off, else by the door exit on any other way
// out that writes the drop file back (time-out, time up, lost carrier, the
// sysop's return key). The error handler's exit does not settle.
void SettleExitInfo();
// A signed 16-bit field of the exit record; 62 past its end.
int16_t ExitField(int offset);

}  // namespace kv
