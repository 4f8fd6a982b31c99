// Account records as they come and go: how many the bank holds now, telling
// a free ("DELETED") record, and freeing the notes left for a record's old
// owner, so that whoever is given the record next never reads them.
#pragma once

#include <cstdint>

#include "bank/bank_state.h"

namespace kv {

// The records in ACCOUNTS.DAT now, the accounts opened since this call
// began included (NumAccounts is taken once, at the sign-in).
int16_t AccountsOnDisk();
// True for a free record: its name is "DELETED".
bool IsFreeAccount(const Account& account);
// True when record n, as it stands on disk, is free (a record past the end
// is not: there is no such account at all).
bool IsFreeRecord(int16_t n);
// Frees every note addressed to record n, under a lock over MESSAGES.DAT.
// For a record that has just been freed, or that is being given to a new
// account under the lock over ACCOUNTS.DAT.
void FreeNotesTo(int16_t n);

}  // namespace kv
