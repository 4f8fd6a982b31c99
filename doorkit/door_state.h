// The door toolkit's program-wide state: the connection, the local screen,
// the call's time budget, the input routine's settings, the configuration
// lines and the goodbye texts (DoorState), and the caller's details from the
// BBS's drop file (CallerRecord). The bank and every toolkit routine share
// these two records; ResetDoorState() gives a test a fresh call.
#pragma once

#include <cstdint>
#include <string>

#include "doorkit/dropfiles/caller_record.h"
#include "doorkit/dropfiles/drop_link.h"
#include "settings/settings_file.h"

namespace kv {

struct DoorState : DropLink {
  // Connection: the rate, port, line and drop file are DropLink's fields;
  // these are the toolkit's own.
  int NetworkFlag = 0;
  int CarrierLost = 0;
  std::string IrqText;   // "IRQ=..." from the command line, or ""
  std::string AddrText;  // "ADDR=&H..." from the command line, or ""
  // 1: the caller's terminal shows UTF-8 (the UTF8 option); code page 437
  // is sent as UTF-8 and the caller's UTF-8 keys are taken back into it.
  int Utf8Caller = 0;
  std::string Utf8Pending;  // the start of a UTF-8 key not yet whole
  // The caller's keys being decoded (an Esc sequence begun, a CR just
  // taken): see doorkit/caller_keys.h.
  std::string CallerHeld;
  double CallerHeldSince = 0;
  int CallerAfterCr = 0;

  // Local screen and output.
  int CurrentFg = 0;
  int CurrentBg = 0;
  int LineCount = 0;
  int CentreColumn = 0;
  int Window = 1;
  // 1 while the caller's terminal blinks: the last colour sent was a
  // blinking one (16-31) or "@Xb", so the next colour must switch blink off.
  int BlinkSent = 0;

  // Call time, in whole minutes held as single-precision numbers.
  float EndMinute = 0;
  float TimeAdjusted = 0;
  float TimeLeft = 0;
  int LastWarning = 0;
  // The call clock: the time of day and the monotonic clock when it was
  // first read (-1: not yet).
  double ClockStartSecond = -1;
  double ClockStartMonotonic = 0;

  // Input.
  std::string InputText;
  std::string AllKeys;
  std::string EchoText;
  // The door's typing colour: what the caller types shows in it unless an
  // input is given its own, and the status line leaves its window in it.
  int InputColour = 11;
  int FilterControlKeys = 0;
  int InactivitySeconds = 300;
  int SuppressLineEnd = 0;

  // Door configuration (settings file lines 2-4; line 1 is DropFilePath)
  // and names.
  std::string BoardName;
  std::string SysopFirst;
  std::string SysopLast;
  std::string SysopName;
  std::string StartTime;  // hh:mm the caller entered the door
  std::string DoorName;
  std::string DoorVersion;
  std::string FileNotFoundText;
  int IsSysop = 0;
  // 1 when the terminal the door runs on is the sysop's: LOCAL, or a remote
  // caller on a line of the door's own (a serial port, a socket) while the
  // door also has a terminal. 0 when that terminal may be the caller's (a
  // board started the door without STDIO or SOCKET= and its drop file says
  // local): the sysop's keys and status lines are then off.
  int SysopConsole = 0;
  // 1 when the sysop allowed the shell (F5) with the SHELL word.
  int ShellAllowed = 0;

  // The settings file's lines as InitDoor read them, once: lines 1-4 are
  // taken at once, the bank's lines from 5 on by ReadBankSettings.
  SettingsLines Settings;
  // The command line as the toolkit received it (upper case, no leading
  // blanks) and what is left of it after the options were cut out.
  std::string CommandLine;

  // 1 once ExitDoor has begun: nothing ends the call a second time.
  int Exiting = 0;

  // The bank's settlement with the BBS, which ExitDoor runs on every way
  // out just before the drop file is written back (nullptr: none).
  void (*SettleWithBbs)() = nullptr;

  // 1 (the ALIAS word): accounts are keyed by the board's unique user name
  // (UserAlias) instead of the caller's real name, for hosts whose real
  // names are not unique.
  int AccountsByAlias = 0;

  // A host that takes the bank's moves back after the call (SBBS): the
  // caller's minutes balance and credits (bytes) there, -1 when unknown,
  // and the net minutes and kilobytes the bank gave (+) or took (-).
  // HostMinutesCapped is 1 when DOOR.SYS showed the balance only as its
  // cap (32767), so the exact balance is unknown.
  int HostMode = 0;
  double HostMinutes = -1;
  int HostMinutesCapped = 0;
  double HostCredits = -1;
  double HostMinutesNet = 0;
  double HostKiloNet = 0;
  // A host that reads nothing back (ENiGMA, Mystic-style boards): 1 with
  // NOREADBACK, moves of minutes and kilobytes are refused; 2 with
  // BANKGAME, the bank runs as a declared game. See host_readback.h.
  int ReadsNothingBack = 0;

  // Goodbye texts handed to ExitDoor by the bank.
  std::string ExitQuote;
  int ExitQuoteColour = 0;
  std::string ReturnText;
  int ReturnTextColour = 0;
};

extern DoorState gDoor;
extern CallerRecord gCaller;

// A fresh DoorState and CallerRecord.
void ResetDoorState();

// All characters 1 to 255 in order.
std::string AllCharacters();

}  // namespace kv
