// MAINT.JNL: the maintenance run's promise, written whole before the run
// touches the bank and removed once MAINT.DAT holds the run's date. It
// holds what the run needs to be made again exactly: its date, its three
// figures, the accounts as the run read them, the number of notes
// MESSAGES.DAT then held and the free note records the run fills. Of the
// accounts it keeps the figures of every record and the names of those
// the run frees; every other name the run leaves as it is, so ACCOUNTS.DAT
// still holds it (or the name a node has given the record since, which the
// finishing run keeps as it keeps a node's other changes). It carries a
// check sum: one cut short (the run killed while writing it, or the disk
// full) is taken as no journal. It is not synced to the disk, as the
// bank's own writes are not: it guards against a run that is killed or
// fails, not against the machine losing power.
//
// Layout (little-endian): "KVMJRNL3"; the phase byte (offset 8, 0 promised,
// 1 accounts written, 2 notes written) and three zero bytes; the date (10
// bytes); two zero bytes; TaxRich and LoanInterest as 32-bit reals;
// RichAccount% (16 bits) and two zero bytes; the note count, the account
// count, the free record count and the freed account count (32 bits each);
// the accounts' figures (the 16 bytes after each name); the names of the
// freed accounts (25 bytes each, in record order); the free record numbers
// (32 bits each); the check sum (32 bits, over every byte from offset 12
// up to it, in 8-byte words).
//
// The journal of earlier versions ("KVMJRNL1") is read too, so that a run
// broken off before an upgrade is finished, not done again: its header is
// the same up to the free record count, then come the accounts whole (41
// bytes each) and the free record numbers, and its check sum is FNV-1a
// over the bytes from offset 12.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "maint/day_passes.h"

namespace kv {

enum class JournalPhase : uint8_t { kPromised = 0, kAccountsWritten = 1, kNotesWritten = 2 };

struct Journal {
  JournalPhase phase = JournalPhase::kPromised;
  std::string date;
  DayFigures figures;
  int32_t notesBefore = 0;        // whole records in MESSAGES.DAT when the run read it
  std::vector<uint8_t> accounts;  // ACCOUNTS.DAT when the run read it
  std::vector<int32_t> freeNotes; // the free records its first notes go to, ascending
};

// Writes MAINT.JNL whole (61 on a full disk).
void WriteJournal(const Journal& journal);
// The journal left by a run broken off, its accounts made again with the
// names in ACCOUNTS.DAT (the bank's files open); none when there is none.
// A file that is not a whole journal is removed and taken as none.
std::optional<Journal> ReadJournal();
// Records in MAINT.JNL how far the run's writes have come.
void MarkJournal(JournalPhase phase);
// Removes MAINT.JNL.
void DropJournal();

}  // namespace kv
