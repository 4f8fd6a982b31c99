// The 128-byte record of PCBOARD.SYS, as both PCBoard layouts share it:
// the first 128 bytes of the file, with 16-bit
// little-endian integers, blank-padded texts and two-character number texts
// ("-1", "0 ") for the sysop's switches at offsets 0, 2, 4 and 6.
#pragma once

#include <cstdint>
#include <string>

#include "doorkit/dropfiles/caller_record.h"
#include "doorkit/dropfiles/drop_link.h"

namespace kv {

constexpr int kPcbRecordLength = 128;

// Record 1 of the link's DropFilePath as read at the start of the call
// (DropFileBytes); the damaged-file error (62) when the file is shorter
// than one record.
std::string ReadPcbRecord(DropLink& link);
// Replaces the DropFilePath with the bytes read at the start, record 1 as
// given (ReplaceSharedFile).
void WritePcbRecord(DropLink& link, const std::string& record);

// The text of length bytes at offset.
std::string PcbText(const std::string& record, int offset, int length);
// A signed 16-bit little-endian integer at offset, and its writer.
int16_t PcbInt16(const std::string& record, int offset);
void PutPcbInt16(std::string& record, int offset, int16_t value);

// The four switches at offsets 0 to 6 (DisplayFlag, PrinterFlag, PageBell,
// CallerAlarm), read from and written to their number texts.
void ReadPcbSwitches(const std::string& record, CallerRecord& caller);
void WritePcbSwitches(std::string& record, const CallerRecord& caller);

}  // namespace kv
