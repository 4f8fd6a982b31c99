// A host that takes the bank's moves back after the call (the SBBS option,
// for Synchronet): the caller's time left there is the day's allowance plus
// a minutes balance the host keeps, and only that balance (and the caller's
// credits, 1024 to a kilobyte) can move. So the bank may take from the
// caller only what the host can take back, and at the end of the call the
// net change of the call is handed to the host:
//
//   DOOR.SYS (52 lines)  line 42 becomes the new minutes balance, and the
//                        kilobytes deposited are added to line 30 (the host
//                        charges only an increase of it, so kilobytes given
//                        to the caller cannot reach it: the bank refuses them)
//   any other drop file  MODUSER.DAT beside it: line 1 the credit change in
//                        bytes, line 9 the minute change, every other line
//                        blank
//
// Without the option every routine here leaves things as they were.
#pragma once

#include <string>
#include <vector>

namespace kv {

// Cuts SBBS, MINUTES=<n>, CREDITS=<n> and ALIAS (accounts keyed by the
// board's unique user name) out of the command line.
void ReadHostOptions(std::string& line);
// True when the SBBS option is on.
bool HostMode();

// The minutes the host can still take back from the caller (its balance
// less what the bank took this call, plus what it gave); without the
// option, more than a call ever holds.
double HostMinutesHeld();
// The same for kilobytes: the credits / 1024 less the net taken.
double HostKilobytesHeld();
// False when kilobytes given to the caller (withdrawals, loans) cannot
// reach the host; the bank then refuses them with this text.
bool HostTakesKilobytesGiven();
inline constexpr const char* kNoKilobytesGiven =
    "This board cannot give you kilobytes from the bank: it takes back only kilobytes deposited.";

// Records the bank's moves of the caller's minutes and kilobytes on hand
// (positive: given to the caller).
void HostMinutesMoved(double minutes);
void HostKilobytesMoved(double kilobytes);

// DOOR.SYS: the minutes balance the host wrote on line 42 (unknown when
// the file has no such line), and on writing, lines 30 and 42 set to what
// the host must take back.
void ReadHostDoorSys(const std::vector<std::string>& lines);
void WriteHostDoorSys(std::vector<std::string>& lines);
// Other drop files: MODUSER.DAT written in the drop file's folder.
void WriteModUser();

}  // namespace kv
