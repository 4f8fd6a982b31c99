// The bank's records and its state for the whole call.
//
// ACCOUNTS.DAT: fixed 41-byte records, numbered from 1, no header; all
// numbers signed 16-bit little-endian:
//   0 AcctName (25, CP437, blank padded; "DELETED" marks a free record)
//   25 TimeBalance  27 KiloBalance  29 TimeLoan  31 KiloLoan
//   33 TimeDepositedToday  35 TimeWithdrawnToday  37 NoteWaiting
//   39 KiloWithdrawnToday
// MESSAGES.DAT: fixed 74-byte records, numbered from 1, no header:
//   0 ToAcct (0 = free record)  2 FromAcct (0 = the bank)
//   4 NoteText (70, blank padded)
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace kv {

constexpr int kAccountLength = 41;
constexpr int kNoteLength = 74;
constexpr int kAcctNameWidth = 25;
constexpr int kNoteTextWidth = 70;

struct Account {
  std::string AcctName;  // as stored: 25 characters, blank padded
  int16_t TimeBalance = 0;
  int16_t KiloBalance = 0;
  int16_t TimeLoan = 0;
  int16_t KiloLoan = 0;
  int16_t TimeDepositedToday = 0;
  int16_t TimeWithdrawnToday = 0;
  int16_t NoteWaiting = 0;
  int16_t KiloWithdrawnToday = 0;

  bool operator==(const Account&) const = default;
};

struct Note {
  int16_t ToAcct = 0;
  int16_t FromAcct = 0;
  std::string NoteText;  // 70 characters, blank padded
};

// The twelve limits and rates of settings lines 6 to 17.
struct BankSettings {
  float MaxDepositDaily = 0;
  float MaxTimeInBank = 0;
  float MaxKiloInBank = 0;
  float MaxTimeWithdrawDaily = 0;
  float MaxKiloWithdrawDaily = 0;
  float MaxTimeLoan = 0;
  float MaxKiloLoan = 0;
  float LoanInterest = 0;
  float MaxTimeTransferDaily = 0;
  float MaxKiloTransferDaily = 0;
  float TaxRich = 0;
  int16_t RichAccount = 0;
};

struct BankState {
  std::string SettingsFile;  // word 1 of the command line
  int DebugMode = 0;
  int MaintenanceRun = 0;  // 1 in the maintenance run (/M), for the error log
  int QbbsMode = 0;  // 0 none, 1 QuickBBS 2.76, 2 QuickBBS 2.80
  BankSettings Settings;

  RecordFile Accounts;
  // Seconds a lock another node or program holds on the bank's files is
  // waited for before the call gives up (WaitForLock).
  double LongestLockWait = 30;
  RecordFile Messages;
  int16_t AcctNum = 0;
  int16_t NumAccounts = 0;
  int16_t NumNotes = 0;
  std::string AcctNameTrimmed;

  // The one record buffer, and the record as it stood on disk when it was
  // last read or written: SaveAccount writes only what the call changed,
  // so changes made meanwhile by other nodes are kept.
  Account Acct;
  Account AcctOnDisk;

  int16_t KiloLeft = 0;
  int16_t KiloStart = 0;

  // QuickBBS exit file, read at sign-in, written back on the way out.
  std::string ExitInfoName;
  std::string ExitRecord;  // the record's bytes, exactly as read
  int ExitInfoSettled = 0;  // 1 once the call is settled into it

  int StartHour = 0;
  int StartMinute = 0;
};

extern BankState gBank;

// A fresh BankState (closes the bank files).
void ResetBankState();

}  // namespace kv
