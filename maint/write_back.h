// The maintenance's writes into the bank, under the bank's whole-file
// lock: ACCOUNTS.DAT in place (nodes keep the file open, so it is never
// replaced by another file), and the bank's notes into the free records
// of MESSAGES.DAT and after its last record. The Finish routines make the
// same writes for a run broken off part-way, writing only what is not yet
// on disk, so nothing is done twice.
#pragma once

#include <cstdint>
#include <vector>

#include "maint/day_passes.h"

namespace kv {

// Up to want free note records (ToAcct 0), ascending, found by reading
// MESSAGES.DAT in large pieces.
std::vector<int32_t> FreeNoteRecords(size_t want);
// The record note i goes to: the i-th free record, then the records after
// notesBefore.
int32_t NoteRecord(const std::vector<int32_t>& freeNotes, int32_t notesBefore, size_t i);

// Writes the accounts as computed, in a few large writes.
void WriteAccounts(const std::vector<uint8_t>& after);
// Writes every note into its record, runs of neighbouring records at once.
void WriteNotes(const std::vector<int32_t>& freeNotes, int32_t notesBefore,
                const std::vector<DayNote>& notes);

// For a run broken off while writing the accounts: a record that holds
// what the run read, what it computed, or a mix of the two (a write cut
// off mid-record) gets what the run computed; a record a node changed
// since gets the run's changes on top of the node's (as a node merges its
// own), and a freed record a node took again is not freed. Returns the
// records written.
int32_t FinishAccounts(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);
// For a run broken off while writing the notes: a note already in its
// record is left; a free record, one past the end or one holding the note
// cut off mid-write gets its note; when a node has filled the record
// since, the note goes after the last record.
// Returns the notes written.
int32_t FinishNotes(const std::vector<int32_t>& freeNotes, int32_t notesBefore,
                    const std::vector<DayNote>& notes);

}  // namespace kv
