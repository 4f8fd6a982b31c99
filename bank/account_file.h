// ACCOUNTS.DAT and MESSAGES.DAT: record encoding and the bank's access to
// both files, shared by every node of the BBS.
//
// Locking: every change to a record is made under an exclusive lock of that
// record, on the record as it stands on disk at that moment, so that no
// change made by another node (or by the maintenance) is overwritten.
// Finding or creating an account and finding a free note record hold a lock
// over the whole file. A lock another node or program holds is waited for
// (WaitForLock) while the call is watched, never for ever.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bank/bank_state.h"

namespace kv {

// Takes the exclusive lock on record n of file (0: the whole file). While
// another node or program holds it, the door waits for it in tenths of a
// second, and between them the call ends as at a prompt (hang-up, the
// board's SIGHUP/SIGTERM, the time left, the keyboard time-out). A lock
// still held after LongestLockWait seconds sends the caller back to the board with a
// message (nothing is lost: no change was begun) and a line in
// KVERROR.LOG; without a call (the maintenance) it raises error 70.
void WaitForLock(RecordFile& file, int32_t n);

// Holds the lock on one record of a file for as long as it lives.
class RecordLock {
 public:
  RecordLock(RecordFile& file, int32_t n) : file_(file), n_(n) { WaitForLock(file_, n_); }
  ~RecordLock() { file_.Unlock(n_); }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

 private:
  RecordFile& file_;
  int32_t n_;
};

// Holds the lock on a whole file for as long as it lives.
class FileLock {
 public:
  explicit FileLock(RecordFile& file) : file_(file) { WaitForLock(file_, 0); }
  ~FileLock() { file_.Unlock(0); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  RecordFile& file_;
};

// The text cut or padded with blanks to width characters.
std::string FitText(const std::string& text, size_t width);

// The 41 bytes of an account record, and back.
std::string EncodeAccount(const Account& account);
Account DecodeAccount(const uint8_t* bytes);
// The 74 bytes of a note record, and back.
std::string EncodeNote(const Note& note);
Note DecodeNote(const uint8_t* bytes);
// The account a note record is addressed to (its ToAcct), without the rest.
int16_t DecodeNoteAddressee(const uint8_t* bytes);

// Opens (creating when missing) ACCOUNTS.DAT and MESSAGES.DAT and takes
// NumAccounts and NumNotes.
void OpenBankFiles();
// Closes MESSAGES.DAT, then ACCOUNTS.DAT.
void CloseBankFiles();

// Reads account n into the record buffer (gBank.Acct) and keeps it as read
// in AcctOnDisk. A record past the end of the file reads as a free record.
void ReadAccount(int16_t n);
// Writes the caller's record: what the call changed in the buffer since the
// last read is applied to the record as it stands on disk, under its lock.
void SaveAccount();
// Account n as it stands on disk (disk) moved by what a call changed in its
// copy (from before to after): each number becomes disk + (after - before),
// held to the 16-bit range; the name is after's; NoteWaiting is after's
// when the call changed it, else disk's.
Account MergeAccount(const Account& disk, const Account& before, const Account& after);
// Writes account n under its lock as MergeAccount of the record on disk,
// and returns the record written. With flagNote, NoteWaiting becomes 1.
// Clearing NoteWaiting is kept from the disk while MESSAGES.DAT still holds
// a note for n. The buffer is left alone.
Account ChangeAccount(int16_t n, const Account& before, const Account& after, bool flagNote);
// A guarded change of account n, checked and made in one step: under the
// record's lock, change receives the record as it stands on disk (the
// caller's own record with what this call changed and has not saved yet)
// and checks it; when it returns true the record it leaves is written,
// otherwise nothing it did is. The caller's own record is taken back into
// the buffer either way, so that a refusal shows the fresh figures.
// Returns change's answer.
bool UpdateAccount(int16_t n, const std::function<bool(Account&)>& change);
// The same for two accounts at once (a gift): both locked, both fresh,
// both written or neither. With a == b both arguments are the one record.
bool UpdateAccounts(int16_t a, int16_t b, const std::function<bool(Account&, Account&)>& change);
// True when MESSAGES.DAT holds a note addressed to account n (read in
// pieces).
bool NoteAddressedTo(int16_t n);
// Reads note n; false past the end of the file.
bool ReadNote(int32_t n, Note& note);
// Frees note n if it is still addressed to toAcct (under its lock).
void FreeNote(int32_t n, int16_t toAcct);
// Writes a note into the first free record (or after the last), found as
// FirstFreeNote does, under a lock over the whole file; returns its record
// number.
int32_t StoreNote(const Note& note);
// The first free note record (one past the last when none is free), found
// by reading MESSAGES.DAT in pieces.
int32_t FirstFreeNote();
// Stores a note for a run that stores many (the maintenance): next is the
// first record that may be free, as FirstFreeNote found it, and moves on
// past each record taken, so the file is never scanned again from record 1.
// Each record is checked under its own lock, as nodes store notes too.
// Returns the record written.
int32_t StoreNoteFrom(int32_t& next, const Note& note);
// Sets NoteWaiting on account n, on the record as it stands on disk.
void FlagNoteWaiting(int16_t n);

// Locks the whole bank for a run that changes it all (the maintenance):
// ACCOUNTS.DAT, then MESSAGES.DAT, each over its whole length, waiting
// until every node's record and file locks are released. Nodes then wait
// at their next lock until UnlockBankFiles. No node holds a lock of one
// file while it waits for the other, so the order cannot deadlock. Both
// files must stay open meanwhile: closing either drops its lock.
void LockBankFiles();
void UnlockBankFiles();

}  // namespace kv
