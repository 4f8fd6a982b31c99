// The day's passes, on the raw records of ACCOUNTS.DAT.
//
// The passes are made as two trips over the records, which gives what
// separate passes in record order give: resetting, freeing and taxing one
// record never look at another, and interest comes after every tax.
#include "maint/day_passes.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "bank/account_file.h"
#include "bank/bank_state.h"
#include "platform/number_text.h"

namespace kv {

namespace {

// The record's numbers by their place after the name (offsets 25 to 39).
enum Field { kTimeBalance, kKiloBalance, kTimeLoan, kKiloLoan, kDeposited, kWithdrawn,
             kNoteWaiting, kKiloWithdrawn };

int16_t Get(const uint8_t* record, Field f) {
  const uint8_t* at = record + kAcctNameWidth + 2 * f;
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

void Set(uint8_t* record, Field f, int32_t value) {
  const auto bits = static_cast<uint16_t>(std::clamp<int32_t>(value, -32768, 32767));
  uint8_t* at = record + kAcctNameWidth + 2 * f;
  at[0] = static_cast<uint8_t>(bits & 0xFF);
  at[1] = static_cast<uint8_t>(bits >> 8);
}

// Tax or interest: the whole number times the 32-bit fraction, formed
// exactly and taken to the nearest whole number (half to even).
int32_t Charge(int16_t amount, float fraction) {
  return static_cast<int32_t>(RoundHalfEven(static_cast<double>(amount) * fraction));
}

bool IsEmpty(const uint8_t* r) {
  return Get(r, kTimeBalance) == 0 && Get(r, kKiloBalance) == 0 && Get(r, kTimeLoan) == 0 &&
         Get(r, kKiloLoan) == 0 && Get(r, kNoteWaiting) == 0;
}

// The two notes as the text before and after the number of minutes.
constexpr std::string_view kTaxText[] = {"You were taxed", " minutes on your account!"};
constexpr std::string_view kInterestText[] = {"Your loan gained an additional", " minutes of interest!"};

// The longer beginning and the longer end, with the longest number, fit a
// note.
static_assert(kInterestText[0].size() + 12 + kTaxText[1].size() <= kNoteTextWidth);

// The text around the minutes into out; returns its length. Inlined
// with the parts known, so their copies are of fixed sizes.
inline size_t PutTextOf(const std::string_view (&parts)[2], int32_t minutes, char* out) {
  char* at = std::copy(parts[0].begin(), parts[0].end(), out);
  at += PutMinutes(minutes, at);
  return static_cast<size_t>(std::copy(parts[1].begin(), parts[1].end(), at) - out);
}

// The note's text into out (room for kNoteTextWidth bytes); returns its
// length.
size_t PutNoteText(const DayNote& note, char* out) {
  return note.kind == NoteKind::kTax ? PutTextOf(kTaxText, note.minutes, out)
                                     : PutTextOf(kInterestText, note.minutes, out);
}

}  // namespace

size_t PutMinutes(int32_t minutes, char* out) {
  out[0] = minutes < 0 ? '-' : ' ';
  const int64_t size = minutes < 0 ? -int64_t{minutes} : minutes;
  return static_cast<size_t>(std::to_chars(out + 1, out + 12, size).ptr - out);
}

bool FreedByDay(const uint8_t* record) { return IsEmpty(record); }

// Freeing a record needs its minutes and loan at 0, so neither test below
// sees a freed record otherwise than it stood.
size_t NotesDue(const std::vector<uint8_t>& accounts, const DayFigures& figures) {
  size_t due = 0;
  for (size_t at = 0; at + kAccountLength <= accounts.size(); at += kAccountLength) {
    due += Get(accounts.data() + at, kTimeBalance) >= figures.richAccount ? 1 : 0;
    due += Get(accounts.data() + at, kTimeLoan) > 0 ? 1 : 0;
  }
  return due;
}

DayResult ComputeDay(std::vector<uint8_t> accounts, const DayFigures& figures) {
  DayResult r;
  r.after = std::move(accounts);
  const size_t count = r.after.size() / kAccountLength;
  const std::string freedName = FitText("DELETED", kAcctNameWidth);
  const std::string freed = EncodeAccount(Account{freedName});
  r.notes.reserve(NotesDue(r.after, figures));
  for (size_t i = 0; i < count; ++i) {
    uint8_t* a = r.after.data() + i * kAccountLength;
    Set(a, kDeposited, 0);
    Set(a, kWithdrawn, 0);
    Set(a, kKiloWithdrawn, 0);
    if (IsEmpty(a)) {
      r.totals.freed += std::equal(freed.begin(), freed.end(), a) ? 0 : 1;
      std::copy(freed.begin(), freed.end(), a);
    }
    const int16_t balance = Get(a, kTimeBalance);
    if (balance >= figures.richAccount) {
      Set(a, kTimeBalance, balance - Charge(balance, figures.taxRich));
      const int32_t taken = balance - Get(a, kTimeBalance);
      r.notes.push_back({static_cast<int16_t>(i + 1), NoteKind::kTax, taken});
      Set(a, kNoteWaiting, 1);
      ++r.totals.taxed;
      r.totals.taxMinutes += taken;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    uint8_t* a = r.after.data() + i * kAccountLength;
    const int16_t loan = Get(a, kTimeLoan);
    if (loan > 0) {
      Set(a, kTimeLoan, loan + Charge(loan, figures.loanInterest));
      const int32_t added = Get(a, kTimeLoan) - loan;
      r.notes.push_back({static_cast<int16_t>(i + 1), NoteKind::kInterest, added});
      Set(a, kNoteWaiting, 1);
      ++r.totals.charged;
      r.totals.interestMinutes += added;
    }
  }
  return r;
}

std::string DayNoteText(const DayNote& note) {
  char text[kNoteTextWidth];
  return std::string(text, PutNoteText(note, text));
}

void PutDayNote(const DayNote& note, uint8_t* record) {
  const auto to = static_cast<uint16_t>(note.to);
  record[0] = static_cast<uint8_t>(to & 0xFF);
  record[1] = static_cast<uint8_t>(to >> 8);
  record[2] = record[3] = 0;
  std::memset(record + 4, ' ', kNoteTextWidth);  // of a fixed size, cheaper than the rest alone
  PutNoteText(note, reinterpret_cast<char*>(record + 4));
}

std::string DayNoteRecord(const DayNote& note) {
  std::string bytes(kNoteLength, ' ');
  PutDayNote(note, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

}  // namespace kv
