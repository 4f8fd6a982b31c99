// The caller's line and the drop file, as the door's command line and the
// board's drop file describe them: what the drop-file readers fill besides
// the caller (CallerRecord) and what they and the writers read. A plain
// record, so that this library knows nothing of the toolkit above it; the
// toolkit's DoorState is built on it and so holds these fields as its own.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

struct DropLink {
  // Connection. BaudRate 1 means local mode: nothing goes to a modem.
  int32_t BaudRate = 0;
  int ComPort = 0;
  std::string ComName;
  int32_t LockedBaud = 0;  // LOCKED: on the command line, 0 for none
  int DataBits = 8;
  int AnsiOn = 0;  // 0 no graphics, 1 ANSI, 2 AVATAR
  // The drop type named on the command line or by the drop file's name
  // ("PCB14", "DOORSYS" ...; drop_files.h gives its layout).
  std::string DropType = "PCB14";
  // The caller's line on a remote call: the serial port, unless the board
  // handed the door the caller itself: on standard input and output
  // (StdioLine 1, the STDIO option) or on a descriptor (LineHandle, from
  // SOCKET= or DOOR32.SYS; LineTelnet 1 on a telnet socket).
  int StdioLine = 0;
  int LineHandle = -1;
  int LineTelnet = 0;

  // The drop file, and its bytes as read at the start of the call
  // (DropFileRead 1): the write-back works on these, never on the file
  // read again.
  std::string DropFilePath;
  std::string DropFileBytes;
  int DropFileRead = 0;
};

}  // namespace kv
