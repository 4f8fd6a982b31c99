// PCBOARD.SYS of PCBoard 14: reader and writer.
#include "doorkit/dropfiles/pcb_sys14.h"

#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/pcb_record.h"
#include "platform/number_text.h"

namespace kv {

namespace {

constexpr int kTimeCredit = 78;

}  // namespace

void ReadPcbSys14(DropLink& link, CallerRecord& caller) {
  std::string record = ReadPcbRecord(link);
  ReadPcbSwitches(record, caller);
  if (record[8] == 'N') caller.SysopNext = -1;
  if (record[8] == 'X') caller.ExitToDos = -1;
  link.AnsiOn = record[11] == 'Y' ? 1 : 0;
  if (record[11] == '7') link.DataBits = 7;
  link.BaudRate = Field32(TextValue(PcbText(record, 13, 5)));
  std::string connect = PcbText(record, 18, 5);
  if (link.BaudRate == 0) link.BaudRate = Field32(TextValue(connect));
  bool local = connect[0] == 'L';
  caller.UserRecord = PcbInt16(record, 23);
  caller.UserPassword = PcbText(record, 40, 12);
  caller.ByteLimit = PcbInt16(record, 63);
  caller.Conference = static_cast<uint8_t>(record[65]);
  std::string name = PcbText(record, 84, 25);
  name.erase(name.find_last_not_of(std::string(" \0", 2)) + 1);
  caller.UserName = name;
  caller.StartMinutes = PcbInt16(record, 109);
  // Boards that are not networked leave a blank for the node.
  caller.NodeNumber = record[111] == ' ' ? 0 : static_cast<uint8_t>(record[111]);
  caller.PcbMessageWord = PcbText(record, 121, 4);
  char port = record[125];
  link.ComName = std::string("COM") + port + ":";
  link.ComPort = port >= '0' && port <= '9' ? port - '0' : 0;
  if (local || port == '0' || port == ' ') {
    link.BaudRate = 1;
    link.ComPort = 0;
  }
}

void WritePcbSys14(DropLink& link, const CallerRecord& caller, float timeAdjusted) {
  std::string record = ReadPcbRecord(link);
  WritePcbSwitches(record, caller);
  record[8] = caller.ExitToDos == -1 ? 'X' : caller.SysopNext == -1 ? 'N' : ' ';
  record.replace(40, 12, FixedWidth(caller.UserPassword, 12).substr(0, 12));
  PutPcbInt16(record, kTimeCredit, Field16(PcbInt16(record, kTimeCredit) + double{timeAdjusted}));
  record.replace(121, 4, FixedWidth(caller.PcbMessageWord, 4).substr(0, 4));
  WritePcbRecord(link, record);
}

}  // namespace kv
