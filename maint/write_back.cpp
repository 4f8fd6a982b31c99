// Writing the day's run into ACCOUNTS.DAT and MESSAGES.DAT.
#include "maint/write_back.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "platform/files.h"

namespace kv {

namespace {

// Records per read or write: about 300 KB, which keeps the run's memory
// small while the files pass in a few hundred system calls at most.
constexpr int32_t kPieceRecords = 4096;

// The one buffer of a piece of notes, kept for the program's life: the
// search for free records and the writing of notes share its pages, which
// the system gives a program only at their first use, at a cost.
uint8_t* NotePiece() {
  static const std::unique_ptr<uint8_t[]> piece(new uint8_t[static_cast<size_t>(kPieceRecords) * kNoteLength]);
  return piece.get();
}

bool IsFreeName(const std::string& name) { return name == FitText("DELETED", kAcctNameWidth); }

// A record a node changed after the run was broken off: the run's change
// on top of the node's, as the door merges a change onto the disk.
Account Merged(const Account& disk, const Account& before, const Account& after) {
  Account out = MergeAccount(disk, before, after);
  if (IsFreeName(after.AcctName) && !IsFreeName(before.AcctName)) {
    // The run freed an empty account that a node has used since.
    out.AcctName = disk.AcctName;
    const bool empty = out.TimeBalance == 0 && out.KiloBalance == 0 && out.TimeLoan == 0 &&
                       out.KiloLoan == 0 && out.NoteWaiting == 0;
    if (empty) out = Account{after.AcctName};
  }
  return out;
}

// True when every byte of disk is the byte of a or of b.
bool EachByteFrom(const uint8_t* disk, const uint8_t* a, const uint8_t* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (disk[i] != a[i] && disk[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<int32_t> FreeNoteRecords(size_t want) {
  std::vector<int32_t> found;
  if (want == 0) return found;
  uint8_t* piece = NotePiece();
  for (int32_t first = 1;; first += kPieceRecords) {
    const int32_t got = gBank.Messages.ReadMany(first, kPieceRecords, piece);
    for (int32_t i = 0; i < got; ++i) {
      if (DecodeNoteAddressee(piece + static_cast<size_t>(i) * kNoteLength) != 0) continue;
      found.push_back(first + i);
      if (found.size() == want) return found;
    }
    if (got < kPieceRecords) return found;
  }
}

int32_t NoteRecord(const std::vector<int32_t>& freeNotes, int32_t notesBefore, size_t i) {
  if (i < freeNotes.size()) return freeNotes[i];
  return notesBefore + 1 + static_cast<int32_t>(i - freeNotes.size());
}

void WriteAccounts(const std::vector<uint8_t>& after) {
  const auto count = static_cast<int32_t>(after.size() / kAccountLength);
  for (int32_t first = 1; first <= count; first += kPieceRecords) {
    const int32_t n = std::min(kPieceRecords, count - first + 1);
    gBank.Accounts.WriteMany(first, n, after.data() + static_cast<size_t>(first - 1) * kAccountLength);
  }
}

void WriteNotes(const std::vector<int32_t>& freeNotes, int32_t notesBefore,
                const std::vector<DayNote>& notes) {
  // The records ascend: the free ones, then those after the last. Notes
  // whose records lie within one piece are written with the piece: the
  // records between them are read first and written back as they were.
  uint8_t* piece = NotePiece();
  for (size_t i = 0; i < notes.size();) {
    const int32_t first = NoteRecord(freeNotes, notesBefore, i);
    size_t end = i + 1;
    while (end < notes.size() && NoteRecord(freeNotes, notesBefore, end) < first + kPieceRecords) ++end;
    const int32_t span = NoteRecord(freeNotes, notesBefore, end - 1) - first + 1;
    if (span > static_cast<int32_t>(end - i)) gBank.Messages.ReadMany(first, span, piece);
    for (; i < end; ++i) {
      const auto at = static_cast<size_t>(NoteRecord(freeNotes, notesBefore, i) - first) * kNoteLength;
      PutDayNote(notes[i], piece + at);
    }
    gBank.Messages.WriteMany(first, span, piece);
  }
}

int32_t FinishAccounts(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  const auto count = static_cast<int32_t>(after.size() / kAccountLength);
  int32_t written = 0;
  uint8_t disk[kAccountLength];
  for (int32_t n = 1; n <= count; ++n) {
    const uint8_t* b = before.data() + static_cast<size_t>(n - 1) * kAccountLength;
    const uint8_t* a = after.data() + static_cast<size_t>(n - 1) * kAccountLength;
    if (!gBank.Accounts.Read(n, disk)) std::memcpy(disk, b, kAccountLength);
    if (std::memcmp(disk, a, kAccountLength) == 0) continue;
    std::string bytes;
    if (EachByteFrom(disk, a, b, kAccountLength)) {
      bytes.assign(reinterpret_cast<const char*>(a), kAccountLength);
    } else {
      bytes = EncodeAccount(Merged(DecodeAccount(disk), DecodeAccount(b), DecodeAccount(a)));
    }
    gBank.Accounts.Write(n, reinterpret_cast<const uint8_t*>(bytes.data()));
    ++written;
  }
  return written;
}

int32_t FinishNotes(const std::vector<int32_t>& freeNotes, int32_t notesBefore,
                    const std::vector<DayNote>& notes) {
  int32_t written = 0;
  uint8_t disk[kNoteLength];
  for (size_t i = 0; i < notes.size(); ++i) {
    const std::string bytes = DayNoteRecord(notes[i]);
    const auto* ours = reinterpret_cast<const uint8_t*>(bytes.data());
    int32_t record = NoteRecord(freeNotes, notesBefore, i);
    const bool there = gBank.Messages.Read(record, disk);
    if (there && std::memcmp(disk, ours, kNoteLength) == 0) continue;
    // Only this run leaves the bank's notes (sender 0), so one addressed
    // to the same account is this note cut off mid-write; any other
    // record a node has filled since, and this note goes after the last.
    const Note held = there ? DecodeNote(disk) : Note{};
    if (held.ToAcct != 0 && !(held.FromAcct == 0 && held.ToAcct == notes[i].to)) {
      record = gBank.Messages.Count() + 1;
    }
    gBank.Messages.Write(record, ours);
    ++written;
  }
  return written;
}

}  // namespace kv
