// ACCOUNTS.DAT and MESSAGES.DAT: the field-by-field record encoding and the
// bank's locked access to both files.
//
// A node never writes a record from a stale copy. Every change is applied
// under the record's fcntl lock to the record as it stands on disk at that
// moment: the numbers move by what this call changed since it last read or
// wrote the record, so the changes other nodes made meanwhile survive.
#include "bank/account_file.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "bank/record_reuse.h"
#include "doorkit/call_guard.h"
#include "doorkit/call_watch.h"
#include "doorkit/caller_text.h"
#include "doorkit/door_exit.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kv {

namespace {

constexpr const char* kAccountsName = "ACCOUNTS.DAT";
constexpr const char* kMessagesName = "MESSAGES.DAT";

void Put16(uint8_t* at, int16_t value) {
  auto bits = static_cast<uint16_t>(value);
  at[0] = static_cast<uint8_t>(bits & 0xFF);
  at[1] = static_cast<uint8_t>(bits >> 8);
}

int16_t Get16(const uint8_t* at) {
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

int16_t Saturate(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// The record's eight numbers in file order (offsets 25, 27, ... 39).
constexpr int16_t Account::*kNumbers[] = {
    &Account::TimeBalance,        &Account::KiloBalance,        &Account::TimeLoan,
    &Account::KiloLoan,           &Account::TimeDepositedToday, &Account::TimeWithdrawnToday,
    &Account::NoteWaiting,        &Account::KiloWithdrawnToday};

// The first note record for which found holds (0 when none does), reading
// MESSAGES.DAT in 8 KB pieces through one buffer on the stack.
template <typename Found>
int32_t FindNote(Found found) {
  constexpr int32_t kPiece = 110;
  uint8_t piece[kPiece * kNoteLength];
  for (int32_t first = 1;; first += kPiece) {
    const int32_t got = gBank.Messages.ReadMany(first, kPiece, piece);
    for (int32_t i = 0; i < got; ++i) {
      if (found(piece + static_cast<size_t>(i) * kNoteLength)) return first + i;
    }
    if (got < kPiece) return 0;
  }
}

Account FreeAccount() {
  Account a;
  a.AcctName = FitText("DELETED", kAcctNameWidth);
  return a;
}

// Account n as it stands on disk; past the end of the file, a free record.
Account ReadAccountFromDisk(int16_t n) {
  uint8_t buf[kAccountLength];
  if (!gBank.Accounts.Read(n, buf)) return FreeAccount();
  return DecodeAccount(buf);
}

void WriteAccountToDisk(int16_t n, const Account& a) {
  std::string bytes = EncodeAccount(a);
  gBank.Accounts.Write(n, reinterpret_cast<const uint8_t*>(bytes.data()));
}

constexpr int kLockLookMs = 100;

// The lock on file stayed with someone else for LongestLockWait seconds.
[[noreturn]] void LockHeldTooLong(const std::string& name) {
  const std::string why = name + " stayed locked by another program for " +
                          TrimmedNumber(gBank.LongestLockWait) + " seconds";
  if (!CallUnderway()) RaiseError(70, why);
  try {
    AppendTextLine("KVERROR.LOG", "Caller " + HarmlessText(gCaller.UserName) + " was sent back on " + TimeOfDay() +
                                      ", " + DateText() + ": " + why + ".");
  } catch (const BasicError&) {
    // The caller is told and sent back all the same.
  }
  DoorPrint("Sorry, the bank is busy right now and could not finish. Nothing was changed", 0, 1, 12);
  DoorPrint("by what you were doing. Please try again in a little while.", 0, 1, 12);
  ExitDoor();
}

// After a record was read, or the caller's own record written, the buffer
// and the record as on disk are both that record, so that the next save
// moves it only by what this call changes from here on.
void AdoptRecord(const Account& a) {
  gBank.Acct = a;
  gBank.AcctOnDisk = a;
}

}  // namespace

void WaitForLock(RecordFile& file, int32_t n) {
  if (file.TryLock(n)) return;
  // Counted in the looks taken, each a real wait on the lock itself: the
  // node that holds it goes on at once when it lets go.
  for (int looks = 1;; ++looks) {
    if (file.LockWithin(n, kLockLookMs)) return;
    const double waited = looks * kLockLookMs / 1000.0;
    CheckCallWhileWaiting(waited);
    if (waited >= gBank.LongestLockWait) LockHeldTooLong(file.name());
  }
}

std::string FitText(const std::string& text, size_t width) {
  std::string out = text.substr(0, std::min(text.size(), width));
  out.resize(width, ' ');
  return out;
}

std::string EncodeAccount(const Account& account) {
  uint8_t buf[kAccountLength];
  std::string name = FitText(account.AcctName, kAcctNameWidth);
  std::copy(name.begin(), name.end(), buf);
  uint8_t* at = buf + kAcctNameWidth;
  for (auto field : kNumbers) {
    Put16(at, account.*field);
    at += 2;
  }
  return std::string(reinterpret_cast<const char*>(buf), kAccountLength);
}

Account DecodeAccount(const uint8_t* bytes) {
  Account a;
  a.AcctName.assign(reinterpret_cast<const char*>(bytes), kAcctNameWidth);
  const uint8_t* at = bytes + kAcctNameWidth;
  for (auto field : kNumbers) {
    a.*field = Get16(at);
    at += 2;
  }
  return a;
}

std::string EncodeNote(const Note& note) {
  uint8_t buf[kNoteLength];
  Put16(buf, note.ToAcct);
  Put16(buf + 2, note.FromAcct);
  std::string text = FitText(note.NoteText, kNoteTextWidth);
  std::copy(text.begin(), text.end(), buf + 4);
  return std::string(reinterpret_cast<const char*>(buf), kNoteLength);
}

Note DecodeNote(const uint8_t* bytes) {
  Note note;
  note.ToAcct = Get16(bytes);
  note.FromAcct = Get16(bytes + 2);
  note.NoteText.assign(reinterpret_cast<const char*>(bytes + 4), kNoteTextWidth);
  return note;
}

int16_t DecodeNoteAddressee(const uint8_t* bytes) { return Get16(bytes); }

void OpenBankFiles() {
  gBank.Accounts.Open(kAccountsName, kAccountLength);
  gBank.Messages.Open(kMessagesName, kNoteLength);
  // Record numbers are 16-bit: records beyond 32767 cannot be addressed.
  gBank.NumAccounts = Saturate(gBank.Accounts.Count());
  gBank.NumNotes = Saturate(gBank.Messages.Count());
}

void CloseBankFiles() {
  gBank.Messages.Close();
  gBank.Accounts.Close();
}

void ReadAccount(int16_t n) { AdoptRecord(ReadAccountFromDisk(n)); }

Account MergeAccount(const Account& disk, const Account& before, const Account& after) {
  Account out = disk;
  out.AcctName = after.AcctName;
  for (auto field : kNumbers) {
    out.*field = Saturate(int32_t{disk.*field} + after.*field - before.*field);
  }
  // A flag, not a count: this call's change wins; otherwise the disk's.
  out.NoteWaiting = after.NoteWaiting != before.NoteWaiting ? after.NoteWaiting : disk.NoteWaiting;
  return out;
}

bool NoteAddressedTo(int16_t n) {
  return FindNote([n](const uint8_t* record) { return Get16(record) == n; }) != 0;
}

namespace {

// Account n as a change made under its lock leaves it: MergeAccount of the
// record on disk; with flagNote, NoteWaiting becomes 1.
Account MergedRecord(int16_t n, const Account& disk, const Account& before, const Account& after,
                     bool flagNote) {
  Account out = MergeAccount(disk, before, after);
  if (flagNote) {
    out.NoteWaiting = 1;
  } else if (out.NoteWaiting == 0 && disk.NoteWaiting != 0 && NoteAddressedTo(n)) {
    // A note stored since this call last looked: its sender sets the flag
    // only after storing the note, and waits for this lock to do so, so
    // clearing it now would leave that note unflagged.
    out.NoteWaiting = 1;
  }
  return out;
}

// Account n, locked, as this call is to see it: the caller's own record
// carries what the call changed and has not saved yet.
Account FreshRecord(int16_t n, const Account& disk) {
  if (n != gBank.AcctNum) return disk;
  return MergedRecord(n, disk, gBank.AcctOnDisk, gBank.Acct, false);
}

// True when record n, the caller's, now holds another account: it was freed
// while the call went on (by the maintenance or the sysop) and a new caller
// took it.
bool TakenByAnother(int16_t n, const Account& disk) {
  return n == gBank.AcctNum && disk.AcctName != gBank.Acct.AcctName && disk.AcctName != FreeAccount().AcctName;
}

// Gives the caller's account a record of its own again: the first free one,
// else a new one at the end, holding the caller's name alone, onto which
// what this call changed is then merged as onto any record.
void MoveCallerAccount() {
  FileLock lock(gBank.Accounts);
  const std::vector<uint8_t> all = gBank.Accounts.ReadAll();
  const auto count = static_cast<int32_t>(all.size() / kAccountLength);
  const std::string freeName = FreeAccount().AcctName;
  int32_t n = count + 1;
  for (int32_t i = 0; i < count; ++i) {
    if (freeName.compare(0, kAcctNameWidth, reinterpret_cast<const char*>(all.data()) + i * kAccountLength,
                         kAcctNameWidth) == 0) {
      n = i + 1;
      break;
    }
  }
  if (n > 32767) RaiseError(62, "no record is free for the caller's account");
  if (n <= count) FreeNotesTo(static_cast<int16_t>(n));  // not the caller's
  Account fresh;
  fresh.AcctName = gBank.Acct.AcctName;
  const std::string bytes = EncodeAccount(fresh);
  gBank.Accounts.Write(n, reinterpret_cast<const uint8_t*>(bytes.data()));
  gBank.AcctNum = static_cast<int16_t>(n);
}

// Writes account n when it differs from the disk; the caller's own record
// is taken into the buffer.
void SettleRecord(int16_t n, const Account& disk, const Account& result) {
  if (result != disk) WriteAccountToDisk(n, result);
  if (n == gBank.AcctNum) AdoptRecord(result);
}

// The guarded change of accounts a and b, both locked and both still
// theirs.
bool SettleAccounts(int16_t a, int16_t b, const std::function<bool(Account&, Account&)>& change) {
  const Account diskA = ReadAccountFromDisk(a);
  const Account baseA = FreshRecord(a, diskA);
  Account workA = baseA;
  if (a == b) {
    const bool ok = change(workA, workA);
    SettleRecord(a, diskA, ok ? workA : baseA);
    return ok;
  }
  const Account diskB = ReadAccountFromDisk(b);
  const Account baseB = FreshRecord(b, diskB);
  Account workB = baseB;
  const bool ok = change(workA, workB);
  SettleRecord(a, diskA, ok ? workA : baseA);
  SettleRecord(b, diskB, ok ? workB : baseB);
  return ok;
}

}  // namespace

Account ChangeAccount(int16_t n, const Account& before, const Account& after, bool flagNote) {
  {
    RecordLock lock(gBank.Accounts, n);
    const Account disk = ReadAccountFromDisk(n);
    if (!TakenByAnother(n, disk)) {
      Account out = MergedRecord(n, disk, before, after, flagNote);
      WriteAccountToDisk(n, out);
      return out;
    }
  }
  MoveCallerAccount();
  return ChangeAccount(gBank.AcctNum, before, after, flagNote);
}

bool UpdateAccounts(int16_t a, int16_t b, const std::function<bool(Account&, Account&)>& change) {
  {
    // Two nodes locking the same pair lock it in the same order.
    RecordLock first(gBank.Accounts, std::min(a, b));
    std::optional<RecordLock> second;
    if (a != b) second.emplace(gBank.Accounts, std::max(a, b));
    if (!TakenByAnother(a, ReadAccountFromDisk(a)) && !TakenByAnother(b, ReadAccountFromDisk(b))) {
      return SettleAccounts(a, b, change);
    }
  }
  const int16_t old = gBank.AcctNum;
  MoveCallerAccount();
  return UpdateAccounts(a == old ? gBank.AcctNum : a, b == old ? gBank.AcctNum : b, change);
}

bool UpdateAccount(int16_t n, const std::function<bool(Account&)>& change) {
  return UpdateAccounts(n, n, [&](Account& record, Account&) { return change(record); });
}

void SaveAccount() {
  AdoptRecord(ChangeAccount(gBank.AcctNum, gBank.AcctOnDisk, gBank.Acct, false));
}

bool ReadNote(int32_t n, Note& note) {
  uint8_t buf[kNoteLength];
  if (!gBank.Messages.Read(n, buf)) return false;
  note = DecodeNote(buf);
  return true;
}

void FreeNote(int32_t n, int16_t toAcct) {
  RecordLock lock(gBank.Messages, n);
  Note note;
  if (!ReadNote(n, note) || note.ToAcct != toAcct) return;
  std::string bytes = EncodeNote(Note{});
  gBank.Messages.Write(n, reinterpret_cast<const uint8_t*>(bytes.data()));
}

int32_t StoreNote(const Note& note) {
  FileLock lock(gBank.Messages);
  const int32_t n = FirstFreeNote();
  // Appending at count + 1 starts at byte count x 74, over any short piece
  // left at the end of the file, so every record stays at (n - 1) x 74.
  std::string bytes = EncodeNote(note);
  gBank.Messages.Write(n, reinterpret_cast<const uint8_t*>(bytes.data()));
  return n;
}

int32_t FirstFreeNote() {
  const int32_t n = FindNote([](const uint8_t* record) { return Get16(record) == 0; });
  return n != 0 ? n : gBank.Messages.Count() + 1;
}

int32_t StoreNoteFrom(int32_t& next, const Note& note) {
  const std::string bytes = EncodeNote(note);
  for (;; ++next) {
    RecordLock lock(gBank.Messages, next);
    Note there;
    // Past the end (or a short piece there) counts as free.
    if (ReadNote(next, there) && there.ToAcct != 0) continue;
    gBank.Messages.Write(next, reinterpret_cast<const uint8_t*>(bytes.data()));
    return next++;
  }
}

void FlagNoteWaiting(int16_t n) {
  RecordLock lock(gBank.Accounts, n);
  Account a = ReadAccountFromDisk(n);
  a.NoteWaiting = 1;
  WriteAccountToDisk(n, a);
}

void LockBankFiles() {
  WaitForLock(gBank.Accounts, 0);
  WaitForLock(gBank.Messages, 0);
}

void UnlockBankFiles() {
  gBank.Messages.Unlock(0);
  gBank.Accounts.Unlock(0);
}

}  // namespace kv
