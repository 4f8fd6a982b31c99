// The PCBOARD.SYS record.
#include "doorkit/dropfiles/pcb_record.h"

#include "doorkit/dropfiles/drop_fields.h"
#include "platform/number_text.h"
#include "doorkit/dropfiles/drop_text.h"
#include "platform/file_replace.h"

namespace kv {

namespace {

// Gets and puts fields at fixed offsets in the first 128 bytes of the drop file. A layout's writer
// takes the record from ReadPcbRecord, changes it in place through the Put functions and the
// switch writer, and gives it to WritePcbRecord, which lays it over the kept bytes. Because the
// start-of-call bytes are the base both times, fields a writer leaves alone go back as the board
// wrote them.
float SwitchAt(const std::string& record, int offset) {
  return static_cast<float>(Field16(TextValue(PcbText(record, offset, 2))));
}

// The value's number text without a leading blank, in two bytes.
void PutSwitch(std::string& record, int offset, float value) {
  // The two added blanks guarantee two characters to cut: 0 becomes "0 " and -1 stays "-1". Equal
  // lengths keep later offsets from moving.
  std::string text = TrimmedNumber(value) + "  ";
  record.replace(static_cast<size_t>(offset), 2, text.substr(0, 2));
}

}  // namespace

std::string ReadPcbRecord(DropLink& link) {
  const std::string& bytes = DropFileBytes(link);
  if (bytes.size() < kPcbRecordLength) DropFileDamaged(link.DropFilePath, "it is shorter than 128 bytes", 62);
  return bytes.substr(0, kPcbRecordLength);
}

void WritePcbRecord(DropLink& link, const std::string& record) {
  // Whatever the board wrote after the record stays as it was.
  std::string bytes = DropFileBytes(link);
  bytes.replace(0, kPcbRecordLength, record);
  ReplaceSharedFile(link.DropFilePath, bytes);
}

std::string PcbText(const std::string& record, int offset, int length) {
  return record.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
}

int16_t PcbInt16(const std::string& record, int offset) {
  // The unsigned casts stop a byte above 0x7F from spreading its sign over the other half. The
  // bytes 2C 01 give 300, and FF FF give -1.
  auto lo = static_cast<uint8_t>(record[static_cast<size_t>(offset)]);
  auto hi = static_cast<uint8_t>(record[static_cast<size_t>(offset) + 1]);
  return static_cast<int16_t>(lo | (hi << 8));
}

void PutPcbInt16(std::string& record, int offset, int16_t value) {
  // Splitting the unsigned form gives plain bit patterns for negatives: -2 is stored as FE FF.
  auto bits = static_cast<uint16_t>(value);
  record[static_cast<size_t>(offset)] = static_cast<char>(bits & 0xFF);
  record[static_cast<size_t>(offset) + 1] = static_cast<char>(bits >> 8);
}

void ReadPcbSwitches(const std::string& record, CallerRecord& caller) {
  caller.DisplayFlag = SwitchAt(record, 0);
  caller.PrinterFlag = SwitchAt(record, 2);
  caller.PageBell = SwitchAt(record, 4);
  caller.CallerAlarm = SwitchAt(record, 6);
}

void WritePcbSwitches(std::string& record, const CallerRecord& caller) {
  PutSwitch(record, 0, caller.DisplayFlag);
  PutSwitch(record, 2, caller.PrinterFlag);
  PutSwitch(record, 4, caller.PageBell);
  PutSwitch(record, 6, caller.CallerAlarm);
}

}  // namespace kv
