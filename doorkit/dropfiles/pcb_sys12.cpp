// PCBOARD.SYS of PCBoard 12: reader and writer.
#include "doorkit/dropfiles/pcb_sys12.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/drop_files.h"
#include "doorkit/dropfiles/pcb_record.h"
#include "platform/number_text.h"

namespace kv {

namespace {

// Maps the PCBoard 12 fields of the record to the caller and connection globals, and puts back the
// few the door may change. The reader takes the time as seconds in a 32-bit float and keeps whole
// minutes; the writer converts minutes to seconds again. The writer touches only the switches, the
// two bytes at offset 8 and the seconds, and starts from the record as first read.
constexpr int kSecondsLeft = 76;

float PcbSingle(const std::string& record, int offset) {
  uint32_t bits = 0;
  // Runs from the last byte to the first because the lowest byte is stored first: 00 00 80 3F
  // gives 0x3F800000, which is 1.0.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<uint8_t>(record[static_cast<size_t>(offset + i)]);
  return std::bit_cast<float>(bits);
}

void PutPcbSingle(std::string& record, int offset, float value) {
  auto bits = std::bit_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) record[static_cast<size_t>(offset + i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

void ReadPcbSys12(DropLink& link, CallerRecord& caller) {
  std::string record = ReadPcbRecord(link);
  ReadPcbSwitches(record, caller);
  if (record[8] == 'N') caller.SysopNext = -1;
  if (record[8] == 'X') caller.ExitToDos = -1;
  std::string speed = PcbText(record, 10, 4);
  bool local = speed[0] == 'L';
  link.BaudRate = local ? 1 : Field32(TextValue(speed));
  std::string name = PcbText(record, 14, 27);
  name.erase(name.find_last_not_of(std::string(" \0", 2)) + 1);
  caller.UserName = name;
  // Boards write "-1" for graphics on and " 0" for off.
  std::string graphics = PcbText(record, 56, 2);
  link.AnsiOn = graphics == "-1" || graphics[0] == 'Y' ? 1 : 0;
  caller.UserRecord = PcbInt16(record, 70);
  float seconds = PcbSingle(record, kSecondsLeft);
  if (!std::isfinite(seconds)) DropFileDamaged(link.DropFilePath, "the seconds left at offset 76 are not a number", 13);
  caller.StartMinutes = static_cast<float>(Field16(std::floor(seconds / 60)));
  link.ComName = Pcb12Port(link.DropType) == 1 ? "COM1:" : "COM2:";
  link.ComPort = link.ComName == "COM1:" ? 1 : 2;
  caller.NodeNumber = 0;
  if (local) link.ComPort = 0;
}

void WritePcbSys12(DropLink& link, const CallerRecord& caller, float minutesLeft) {
  std::string record = ReadPcbRecord(link);
  WritePcbSwitches(record, caller);
  record.replace(8, 2, caller.ExitToDos == -1 ? "X " : caller.SysopNext == -1 ? "N " : "  ");
  // MinutesLeft already holds what the bank gave or took (AdjustTime moves
  // the end of the call), so it is not added again.
  PutPcbSingle(record, kSecondsLeft, std::max(minutesLeft, 0.0f) * 60);
  WritePcbRecord(link, record);
}

}  // namespace kv
