// The caller, as the BBS's drop file describes him: what every drop-file
// reader fills and every writer puts back. Fixed-width texts are padded
// with blanks on the right.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

struct CallerRecord {
  std::string UserName;
  // The board's own, unique user name (DOOR.SYS line 36, DOOR32.SYS line
  // 7), "" when the drop file has none.
  std::string UserAlias;
  std::string UserFirst;
  std::string UserLast;
  std::string UserCity;         // 24
  std::string UserPassword;     // 12
  std::string HomePhone;        // 13
  std::string DataPhone;        // 13
  std::string LastDateOn;       // 20
  std::string LastTimeOn;       // 5
  std::string ExpiryDate;       // 20, shown by @EXPDATE@
  std::string ExpertFlag;       // 1
  std::string DefaultProtocol;  // 5
  std::string ConferenceList;   // 50
  std::string ExpiryText;       // 10
  std::string LogonTime;        // 5
  int32_t SecurityLevel = 0;
  int16_t TimesOn = 0;
  int16_t PageLength = 0;
  int16_t UpFiles = 0;
  int16_t DownFiles = 0;
  int16_t Conference = 0;
  double UpBytes = 0;
  double DownBytes = 0;
  double ByteLimit = 0;
  float UserRecord = 0;
  float NodeNumber = 0;
  std::string PcbMessageWord;  // 4 bytes
  float DisplayFlag = 0;
  float PrinterFlag = 0;
  float PageBell = 0;
  float CallerAlarm = 0;
  float SysopNext = 0;
  float ExitToDos = 0;
  float StartMinutes = 0;
  // CALLINFO.BBS items 9, 13, 14, 21 and 24: the door does not use them,
  // it only writes them back.
  int16_t CallInfoItem9 = 0;
  int16_t CallInfoItem13 = 0;
  double CallInfoItem14 = 0;
  std::string CallInfoItem21;  // 10
  int16_t CallInfoItem24 = 0;
};

}  // namespace kv
