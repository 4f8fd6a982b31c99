// Free account records and the notes left for their old owners.
#include "bank/record_reuse.h"

#include <algorithm>
#include <string>

#include "bank/account_file.h"
#include "platform/files.h"

namespace kv {

int16_t AccountsOnDisk() { return static_cast<int16_t>(std::min<int32_t>(gBank.Accounts.Count(), 32767)); }

bool IsFreeAccount(const Account& account) {
  return account.AcctName == FitText("DELETED", kAcctNameWidth);
}

bool IsFreeRecord(int16_t n) {
  uint8_t record[kAccountLength];
  return n > 0 && gBank.Accounts.Read(n, record) && IsFreeAccount(DecodeAccount(record));
}

void FreeNotesTo(int16_t n) {
  // Notes read at a time (8 KB, on the stack).
  constexpr int32_t kPiece = 110;
  uint8_t piece[kPiece * kNoteLength];
  const std::string freed = EncodeNote(Note{});
  FileLock lock(gBank.Messages);
  for (int32_t first = 1;; first += kPiece) {
    const int32_t got = gBank.Messages.ReadMany(first, kPiece, piece);
    for (int32_t i = 0; i < got; ++i) {
      if (DecodeNoteAddressee(piece + static_cast<size_t>(i) * kNoteLength) != n) continue;
      gBank.Messages.Write(first + i, reinterpret_cast<const uint8_t*>(freed.data()));
    }
    if (got < kPiece) return;
  }
}

}  // namespace kv
