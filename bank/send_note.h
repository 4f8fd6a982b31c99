// Notes between account holders: the "Send a Message" dialogue and the
// direct delivery used by transfers and the maintenance.
#pragma once

#include <cstdint>
#include <string>

#include "bank/bank_state.h"

namespace kv {

// With text empty: the dialogue; recipient receives the chosen number.
// With a text: delivers it to recipient, whose record the caller has read
// into the buffer. Either way ends with the caller's record read back.
void SendNote(const std::string& text, int16_t& recipient);

// Stores a note from the caller to account recipient and sets NoteWaiting
// on record, the recipient's record as a change made under its lock sees
// it (UpdateAccount): the note and the flag go in the same step as the
// check that the record still holds an account.
void StoreNoteFor(Account& record, int16_t recipient, const std::string& text);
// Delivers a note from the caller to account recipient in that one step,
// unless the record is free ("DELETED") as it stands on disk: then nothing
// is stored and the answer is false. The caller's record is read back.
bool DeliverToAccount(const std::string& text, int16_t recipient);

}  // namespace kv
