// Hosts that read nothing back. ENiGMA and Mystic-style boards hand the
// door a fixed figure for the time left (ENiGMA: 256 minutes in DOOR.SYS,
// 546 in DOOR32.SYS) and ignore what the door writes back, so a deposit of
// minutes takes nothing from the caller and a withdrawal gives nothing. The
// sysop says how the bank behaves there with a command-line word (kvsetup
// writes it for such hosts):
//
// - NOREADBACK (ReadsNothingBack 1): every move between the call and the
//   bank (deposits and withdrawals of minutes and kilobytes, loans) is
//   refused with a plain message; statements, lists, notes and transfers
//   between accounts work as ever.
// - BANKGAME (ReadsNothingBack 2): the bank runs as a game the sysop chose
//   knowingly; the caller is told so on reaching the menu.
#pragma once

namespace kv {

// True when the move must not be made (NOREADBACK); the caller has then
// been told why. False on every other host.
bool HostRefusesMove();
// With BANKGAME: the notice that the bank is a game. Nothing otherwise.
void ShowGameNotice();

}  // namespace kv
