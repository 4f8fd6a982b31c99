// PCBOARD.SYS of PCBoard 14: reader and writer.
#include "doorkit/dropfiles/pcb_sys14.h"

#include "doorkit/door_state.h"
#include "doorkit/dropfiles/drop_fields.h"
#include "doorkit/dropfiles/pcb_record.h"
#include "doorkit/number_text.h"

namespace kv {

namespace {

constexpr int kTimeCredit = 78;

}  // namespace

void ReadPcbSys14() {
  std::string record = ReadPcbRecord();
  ReadPcbSwitches(record);
  // The switches are only set here: with any other character at offset 8, SysopNext and ExitToDos
  // keep the values they had before the read.
  if (record[8] == 'N') gCaller.SysopNext = -1;
  if (record[8] == 'X') gCaller.ExitToDos = -1;
  gDoor.AnsiOn = record[11] == 'Y' ? 1 : 0;
  if (record[11] == '7') gDoor.DataBits = 7;
  gDoor.BaudRate = Field32(TextValue(PcbText(record, 13, 5)));
  std::string connect = PcbText(record, 18, 5);
  // "Local" has no digits and reads as 0, so a local call still has speed 0 here; the test at the
  // end makes it 1.
  if (gDoor.BaudRate == 0) gDoor.BaudRate = Field32(TextValue(connect));
  bool local = connect[0] == 'L';
  gCaller.UserRecord = PcbInt16(record, 23);
  gCaller.UserPassword = PcbText(record, 40, 12);
  gCaller.ByteLimit = PcbInt16(record, 63);
  gCaller.Conference = static_cast<uint8_t>(record[65]);
  std::string name = PcbText(record, 84, 25);
  // The length 2 keeps the NUL in the set, where a bare literal would stop before it. A name of
  // blanks alone gives npos + 1, which is 0, and is erased whole.
  name.erase(name.find_last_not_of(std::string(" \0", 2)) + 1);
  gCaller.UserName = name;
  gCaller.StartMinutes = PcbInt16(record, 109);
  // Boards that are not networked leave a blank for the node.
  gCaller.NodeNumber = record[111] == ' ' ? 0 : static_cast<uint8_t>(record[111]);
  gCaller.PcbMessageWord = PcbText(record, 121, 4);
  char port = record[125];
  gDoor.ComName = std::string("COM") + port + ":";
  gDoor.ComPort = port >= '0' && port <= '9' ? port - '0' : 0;
  // Speed 1 with port 0 marks a local call, so this must come after the speed and port are read.
  if (local || port == '0' || port == ' ') {
    gDoor.BaudRate = 1;
    gDoor.ComPort = 0;
  }
}

void WritePcbSys14() {
  std::string record = ReadPcbRecord();
  WritePcbSwitches(record);
  // Exit to DOS wins when both switches are on.
  record[8] = gCaller.ExitToDos == -1 ? 'X' : gCaller.SysopNext == -1 ? 'N' : ' ';
  record.replace(40, 12, FixedWidth(gCaller.UserPassword, 12).substr(0, 12));
  // Added to what the record already holds: 5 there and -3 from the door leave 2.
  PutPcbInt16(record, kTimeCredit, Field16(PcbInt16(record, kTimeCredit) + double{gDoor.TimeAdjusted}));
  record.replace(121, 4, FixedWidth(gCaller.PcbMessageWord, 4).substr(0, 4));
  WritePcbRecord(record);
}

}  // namespace kv
