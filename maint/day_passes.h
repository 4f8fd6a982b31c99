// The day's passes over the accounts, computed in memory: the daily
// counters reset, empty accounts freed, rich accounts taxed and interest
// charged on minute loans, with the bank's note for every tax and every
// charge. A pure function of the accounts as they stood and the three
// figures, so that a run broken off is finished later by computing it
// again from the same accounts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The settings the passes apply: the percentages as 32-bit fractions.
struct DayFigures {
  float taxRich = 0;
  float loanInterest = 0;
  int16_t richAccount = 0;
};

enum class NoteKind : uint8_t { kTax, kInterest };

// One note of the bank: the minutes really taken (tax) or added
// (interest), which differ from the figure computed when the 16-bit
// balance or loan would leave its range.
struct DayNote {
  int16_t to = 0;
  NoteKind kind = NoteKind::kTax;
  int32_t minutes = 0;
};

struct DayTotals {
  int32_t taxed = 0;        // accounts taxed
  int64_t taxMinutes = 0;   // minutes taken in tax
  int32_t charged = 0;      // loans charged interest
  int64_t interestMinutes = 0;
  int32_t freed = 0;        // accounts freed
};

struct DayResult {
  std::vector<uint8_t> after;  // ACCOUNTS.DAT as the passes leave it
  std::vector<DayNote> notes;  // every tax note in record order, then every interest note
  DayTotals totals;
};

// The passes over accounts (whole 41-byte records), which become the
// result's after.
DayResult ComputeDay(std::vector<uint8_t> accounts, const DayFigures& figures);
// True when the passes free the record (41 bytes, as it stood): nothing
// on it and no note waiting. Its name alone decides nothing.
bool FreedByDay(const uint8_t* record);
// How many notes the passes leave on these accounts, counted without
// making them.
size_t NotesDue(const std::vector<uint8_t>& accounts, const DayFigures& figures);

// A whole number as number text (" 45", "-3"), without the cost of the
// general routine for fractions, put at out (room for 12 bytes); returns
// its length.
size_t PutMinutes(int32_t minutes, char* out);
// The text of a note, as stored in MESSAGES.DAT.
std::string DayNoteText(const DayNote& note);
// The 74 bytes of the note's record (from the bank, account 0), put at
// record or returned.
void PutDayNote(const DayNote& note, uint8_t* record);
std::string DayNoteRecord(const DayNote& note);

}  // namespace kv
