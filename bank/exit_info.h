// QuickBBS's EXITINFO.BBS: read at sign-in, and settled on the way back to
// the BBS with the minutes and kilobytes gained or given up in the bank
// (and, with /D, the figures logged to DEBUG.LOG).
//
// Fields the door touches, signed 16-bit little-endian at the same offsets
// in every version of the record: 385 TodayK, 387 Elapsed, 435 TmLimit,
// 451 DailyKLimit (read only). Every other byte is written back unchanged,
// and the file keeps its length.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Reads the exit file next to the drop file (name built from DropFilePath).
void ReadExitInfo();
// Settles the call into the exit record and writes it back.
void WriteExitInfo();
// A signed 16-bit field of the exit record.
int16_t ExitField(int offset);

}  // namespace kv
