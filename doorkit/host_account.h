// A host that takes the bank's moves back after the call (the SBBS option,
// for Synchronet): the caller's time left there is the day's allowance plus
// a minutes balance the host keeps, and only that balance (and the caller's
// credits, 1024 bytes to a kilobyte) can move. So the bank may take from
// the caller only what the host can take back, may give only what the host
// can store, and at the end of the call the net change of the call is
// handed to the host:
//
//   DOOR.SYS (52 lines)  line 42 becomes the new minutes balance, and the
//                        kilobytes deposited are added to line 30 (the host
//                        charges only an increase of it, so kilobytes given
//                        to the caller cannot reach it: the bank refuses them)
//   DOOR.SYS (31 lines)  no minutes balance: minutes cannot move; kilobytes
//                        as above
//   any other drop file  MODUSER.DAT beside it: line 1 the credit change in
//                        bytes, line 9 the minute change, every other line
//                        blank
//
// The figures the bank holds the moves to:
//
//   minutes    MINUTES= when given; otherwise DOOR.SYS line 42, which the
//              host writes capped at 32767 but reads back uncapped: a line
//              42 at the cap is a balance of 32767 or more, so no minutes
//              move and line 42 is handed back blank (the host then keeps
//              its balance)
//   kilobytes  CREDITS= / 1024 when given; otherwise DOOR.SYS line 31 (the
//              host writes the caller's available credits / 1024 there).
//              A drop file without kilobyte figures (DOOR32.SYS,
//              DORINFO1.DEF, PCBOARD.SYS of 12.x) gives the caller
//              CREDITS= / 1024 on hand.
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
// The minutes the host can still be given before its balance passes what
// it can store; without the option or a known balance, no limit.
double HostMinutesRoom();
// Empty when minutes can move between the caller and the bank; otherwise
// the text that tells the caller why they cannot.
std::string HostMinutesRefusal();
inline constexpr const char* kNoMinutesBack =
    "This board cannot take minutes back from the bank: no minutes can move here.";
inline constexpr const char* kMinutesPastCap =
    "This board shows minutes balances only up to 32767: no minutes can move here.";

// The same for kilobytes: the credits / 1024 less the net taken.
double HostKilobytesHeld();
// The kilobytes the caller has on hand for this call, given the figure the
// drop file carries: the host's credits / 1024 when the drop file carries
// none.
double HostKilobytesOnHand(double fromDropFile);
// False when kilobytes given to the caller (withdrawals, loans) cannot
// reach the host; the bank then refuses them with this text.
bool HostTakesKilobytesGiven();
inline constexpr const char* kNoKilobytesGiven =
    "This board cannot give you kilobytes from the bank: it takes back only kilobytes deposited.";

// Records the bank's moves of the caller's minutes and kilobytes on hand
// (positive: given to the caller).
void HostMinutesMoved(double minutes);
void HostKilobytesMoved(double kilobytes);

// DOOR.SYS: the minutes balance of line 42 and the kilobytes of line 31,
// where the command line did not give them, and on writing, lines 30 and
// 42 set to what the host must take back.
void ReadHostDoorSys(const std::vector<std::string>& lines);
void WriteHostDoorSys(std::vector<std::string>& lines);
// Other drop files: MODUSER.DAT written in the drop file's folder.
void WriteModUser();

}  // namespace kv
