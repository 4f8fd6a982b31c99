// The host's own account of the caller's minutes and credits (SBBS).
#include "doorkit/host_account.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "doorkit/door_state.h"
#include "doorkit/dropfiles/drop_files.h"
#include "platform/number_text.h"
#include "platform/file_replace.h"

namespace kv {

namespace {

// More than any call or 16-bit figure holds: no limit.
constexpr double kUnlimited = 1e9;
// The host writes the minutes balance on DOOR.SYS line 42 as no more than
// this, whatever the balance is.
constexpr double kLine42Cap = 32767;
// The largest balance the host keeps and reads back (a signed 32-bit count).
constexpr double kHostMostMinutes = 2147483647;

// Cuts the first word of the line that is head itself (when head ends
// in '=': that starts with it) out of the line; true when there was one,
// with value set to what follows head.
bool CutWord(std::string& line, const std::string& head, std::string& value) {
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(at, end - at);
    const bool match = head.back() == '=' ? word.rfind(head, 0) == 0 : word == head;
    if (match) {
      value = word.substr(head.size());
      line.erase(at, std::min(end + 1, line.size()) - at);
      return true;
    }
    at = end + 1;
  }
  return false;
}

double Known(double figure) { return figure < 0 ? 0 : figure; }

bool OnDoorSys() { return LayoutOf(gDoor.DropType) == DropLayout::kDoorSys; }

bool StartsWithDigit(const std::string& text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

}  // namespace

void ReadHostOptions(std::string& line) {
  std::string value;
  if (CutWord(line, "SBBS", value)) gDoor.HostMode = 1;
  if (CutWord(line, "ALIAS", value)) gDoor.AccountsByAlias = 1;
  if (CutWord(line, "MINUTES=", value) && StartsWithDigit(value)) gDoor.HostMinutes = TextValue(value);
  if (CutWord(line, "CREDITS=", value) && StartsWithDigit(value)) gDoor.HostCredits = TextValue(value);
}

bool HostMode() { return gDoor.HostMode == 1; }

double HostMinutesHeld() {
  if (!HostMode()) return kUnlimited;
  return std::max(0.0, Known(gDoor.HostMinutes) + gDoor.HostMinutesNet);
}

double HostMinutesRoom() {
  if (!HostMode() || gDoor.HostMinutes < 0) return kUnlimited;
  return std::max(0.0, kHostMostMinutes - gDoor.HostMinutes - gDoor.HostMinutesNet);
}

std::string HostMinutesRefusal() {
  if (!HostMode() || !OnDoorSys() || gDoor.HostMinutes >= 0) return "";
  return gDoor.HostMinutesCapped == 1 ? kMinutesPastCap : kNoMinutesBack;
}

double HostKilobytesHeld() {
  if (!HostMode()) return kUnlimited;
  return std::max(0.0, std::floor(Known(gDoor.HostCredits) / 1024) + gDoor.HostKiloNet);
}

double HostKilobytesOnHand(double fromDropFile) {
  // The drop files that carry the caller's kilobytes: DOOR.SYS line 31,
  // PCBOARD.SYS of 14.x and CALLINFO.BBS; a local call has its own.
  const DropLayout layout = LayoutOf(gDoor.DropType);
  const bool carried = layout == DropLayout::kDoorSys || layout == DropLayout::kPcbSys14 ||
                       layout == DropLayout::kCallInfo || layout == DropLayout::kLocal;
  if (!HostMode() || carried || gDoor.HostCredits < 0) return fromDropFile;
  return std::floor(gDoor.HostCredits / 1024);
}

bool HostTakesKilobytesGiven() { return !HostMode() || !OnDoorSys(); }

void HostMinutesMoved(double minutes) { gDoor.HostMinutesNet += minutes; }

void HostKilobytesMoved(double kilobytes) { gDoor.HostKiloNet += kilobytes; }

void ReadHostDoorSys(const std::vector<std::string>& lines) {
  if (!HostMode()) return;
  // Line 31 is the caller's available credits / 1024; CREDITS= wins.
  if (gDoor.HostCredits < 0 && lines.size() >= 31 && StartsWithDigit(lines[30])) {
    gDoor.HostCredits = TextValue(lines[30]) * 1024;
  }
  // Only line 42 carries minutes back to the host: without it (the 31-line
  // form) no minutes move, whatever MINUTES= said.
  if (lines.size() < 42) {
    gDoor.HostMinutes = -1;
    return;
  }
  if (gDoor.HostMinutes >= 0 || !StartsWithDigit(lines[41])) return;
  const double shown = TextValue(lines[41]);
  if (shown >= kLine42Cap) {
    gDoor.HostMinutesCapped = 1;
  } else {
    gDoor.HostMinutes = shown;
  }
}

void WriteHostDoorSys(std::vector<std::string>& lines) {
  if (!HostMode() || lines.size() < 31) return;
  if (gDoor.HostKiloNet < 0) lines[29] = NumberItem(TextValue(lines[29]) - gDoor.HostKiloNet);
  if (lines.size() < 42) return;
  // Bare digits from the line's first character: the host skips a line 42
  // that starts with anything else, so a balance the door does not know
  // exactly (the cap) is handed back blank and the host's stays as it is.
  if (gDoor.HostMinutes >= 0) {
    lines[41] = TrimmedNumber(std::max(0.0, gDoor.HostMinutes + gDoor.HostMinutesNet));
  } else if (gDoor.HostMinutesCapped == 1) {
    lines[41] = "";
  }
}

void WriteModUser() {
  if (!HostMode() || (gDoor.HostMinutesNet == 0 && gDoor.HostKiloNet == 0)) return;
  const std::string& drop = gDoor.DropFilePath;
  const size_t slash = drop.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : drop.substr(0, slash + 1);
  std::vector<std::string> lines(9);
  lines[0] = TrimmedNumber(gDoor.HostKiloNet * 1024);
  lines[8] = TrimmedNumber(gDoor.HostMinutesNet);
  std::string bytes;
  for (const std::string& text : lines) bytes += text + "\r\n";
  // Made anew beside the name and renamed over it: a link or a file that
  // another user put there is replaced, never written through or handed
  // back.
  ReplaceSharedFile(folder + "MODUSER.DAT", bytes);
}

}  // namespace kv
