// QuickBBS's exit file EXITINFO.BBS: the board reads it back when the door
// ends, so the minutes and kilobytes the caller moved in or out of the bank
// are settled into it on the way out. The record is kept byte for byte as
// the board wrote it (boards write 702, 704, 903 or 904-byte records); only
// TmLimit, Elapsed and TodayK change, and the file keeps its length.
#include "bank/exit_info.h"

#include <algorithm>
#include <limits>

#include "bank/bank_state.h"
#include "doorkit/call_time.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"
#include "platform/file_replace.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kv {

namespace {

// Every field the door touches ends before this byte.
constexpr size_t kShortestRecord = 453;

// The exit file lies beside the drop file: the drop file's name (the part
// after the last folder separator) is replaced. For QuickBBS's own
// DORINFOn.DEF this is its last 12 characters; a name of another length
// keeps its folder all the same.
std::string ExitFileName() {
  const std::string& drop = gDoor.DropFilePath;
  size_t slash = drop.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? "" : drop.substr(0, slash + 1);
  return folder + "EXITINFO.BBS";
}

int16_t Saturate(long value) {
  constexpr long lo = std::numeric_limits<int16_t>::min();
  constexpr long hi = std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(std::clamp(value, lo, hi));
}

void SetExitField(int offset, int16_t value) {
  auto bits = static_cast<uint16_t>(value);
  gBank.ExitRecord[static_cast<size_t>(offset)] = static_cast<char>(bits & 0xFF);
  gBank.ExitRecord[static_cast<size_t>(offset) + 1] = static_cast<char>(bits >> 8);
}

// Minutes spent in the door: the minutes of the day between the start and
// now, across midnight, on the call clock that the minutes left are
// counted on (so that a caller who banks nothing is settled at 0, whatever
// hours passed and whatever the wall clock did meanwhile).
int TimeSpentInDoor() {
  int now = WholeSeconds() / 60;
  int start = gBank.StartHour * 60 + gBank.StartMinute;
  return ((now - start) % 1440 + 1440) % 1440;
}

}  // namespace

void ReadExitInfo() {
  gBank.ExitInfoName = ExitFileName();
  std::string bytes = ReadWholeFile(gBank.ExitInfoName);
  if (bytes.size() < kShortestRecord) RaiseError(62, gBank.ExitInfoName);
  gBank.ExitRecord = std::move(bytes);
}

void SettleExitInfo() {
  if (gBank.QbbsMode <= 0 || gBank.ExitInfoSettled == 1) return;
  gBank.ExitInfoSettled = 1;
  WriteExitInfo();
}

int16_t ExitField(int offset) {
  if (offset < 0 || static_cast<size_t>(offset) + 2 > gBank.ExitRecord.size()) {
    RaiseError(62, "exit record");
  }
  auto lo = static_cast<uint8_t>(gBank.ExitRecord[static_cast<size_t>(offset)]);
  auto hi = static_cast<uint8_t>(gBank.ExitRecord[static_cast<size_t>(offset) + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

void WriteExitInfo() {
  const bool debug = gBank.DebugMode == 1;
  const std::string prefix = gBank.QbbsMode == 2 ? "Q280Exit" : "ExitInfo";
  auto log = [&](const std::string& line) {
    if (debug) AppendTextLine("DEBUG.LOG", line);
  };

  log(gBank.AcctNameTrimmed +
      (gBank.QbbsMode == 2 ? " using QuickBBS 2.80" : " using QuickBBS 2.76+"));
  int16_t timeSpent = Saturate(TimeSpentInDoor());
  log("DEBUG:  TimeSpent% = " + NumberItem(timeSpent));
  // Against the minutes the call was held to: a board that gives more
  // than a day's minutes loses none that the caller did not bank.
  int16_t timeModifier =
      Saturate(static_cast<long>(RoundHalfEven(gDoor.TimeLeft - HeldStartMinutes())));
  log("DEBUG:  TimeModifier% = " + NumberItem(timeModifier));

  // A sum beyond the 16-bit fields stops at their limit rather than wrap
  // into a nonsense limit for the board.
  const long gained = static_cast<long>(timeModifier) + timeSpent;
  int16_t tmLimit = Saturate(ExitField(kExitTmLimit) + gained);
  SetExitField(kExitTmLimit, tmLimit);
  log(prefix + ".UserInfo.TmLimit = " + NumberItem(tmLimit));
  int16_t elapsed = Saturate(ExitField(kExitElapsed) - gained);
  SetExitField(kExitElapsed, elapsed);
  log(prefix + ".UserInfo.Elapsed = " + NumberItem(elapsed));

  int16_t kiloModifier = Saturate(static_cast<long>(gBank.KiloStart) - gBank.KiloLeft);
  int16_t todayK = Saturate(static_cast<long>(ExitField(kExitTodayK)) + kiloModifier);
  SetExitField(kExitTodayK, todayK);

  // Exactly the bytes read, three fields changed: the file neither grows
  // nor shrinks, whatever record length the board uses. Put in place as a
  // new file (a link or a file swapped in meanwhile is not written through).
  // A file the board took away meanwhile is not made anew.
  if (!PathExists(gBank.ExitInfoName)) RaiseError(53, gBank.ExitInfoName);
  ReplaceSharedFile(gBank.ExitInfoName, gBank.ExitRecord);

  log("DEBUG:  KiloModifier% = " + NumberItem(kiloModifier));
  log("DEBUG:  KiloStart% = " + NumberItem(gBank.KiloStart));
  log("DEBUG:  KiloLeft% = " + NumberItem(gBank.KiloLeft));
  log("DEBUG:  " + prefix + ".UserInfo.TodayK = " + NumberItem(todayK));
}

}  // namespace kv
