// The day's passes, on the raw records of ACCOUNTS.DAT.
//
// The passes are made as two trips over the records, which gives what
// separate passes in record order give: resetting, freeing and taxing one
// record never look at another, and interest comes after every tax.
#include "maint/day_passes.h"

#include <algorithm>

#include "bank/account_file.h"
#include "doorkit/number_text.h"

namespace kv {

namespace {

// Tax or interest: the whole number times the 32-bit fraction, formed
// exactly and taken to the nearest whole number (half to even).
int32_t Charge(int16_t amount, float fraction) {
  return static_cast<int32_t>(RoundHalfEven(static_cast<double>(amount) * fraction));
}

int16_t Clamped(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
}

bool IsEmpty(const Account& a) {
  return a.TimeBalance == 0 && a.KiloBalance == 0 && a.TimeLoan == 0 && a.KiloLoan == 0 &&
         a.NoteWaiting == 0;
}

void Store(uint8_t* at, const Account& a) {
  const std::string bytes = EncodeAccount(a);
  std::copy(bytes.begin(), bytes.end(), at);
}

}  // namespace

DayResult ComputeDay(const std::vector<uint8_t>& before, const DayFigures& figures) {
  DayResult r;
  r.after = before;
  const size_t count = before.size() / kAccountLength;
  const Account freed{FitText("DELETED", kAcctNameWidth)};
  std::vector<DayNote> interest;
  for (size_t i = 0; i < count; ++i) {
    uint8_t* at = r.after.data() + i * kAccountLength;
    Account a = DecodeAccount(at);
    const auto n = static_cast<int16_t>(i + 1);
    a.TimeDepositedToday = 0;
    a.TimeWithdrawnToday = 0;
    a.KiloWithdrawnToday = 0;
    if (IsEmpty(a)) {
      r.totals.freed += a == freed ? 0 : 1;
      a = freed;
    }
    if (a.TimeBalance >= figures.richAccount) {
      const int16_t was = a.TimeBalance;
      a.TimeBalance = Clamped(was - Charge(was, figures.taxRich));
      r.notes.push_back({n, NoteKind::kTax, was - a.TimeBalance});
      a.NoteWaiting = 1;
      ++r.totals.taxed;
      r.totals.taxMinutes += was - a.TimeBalance;
    }
    if (a.TimeLoan > 0) {
      const int16_t was = a.TimeLoan;
      a.TimeLoan = Clamped(was + Charge(was, figures.loanInterest));
      interest.push_back({n, NoteKind::kInterest, a.TimeLoan - was});
      a.NoteWaiting = 1;
      ++r.totals.charged;
      r.totals.interestMinutes += a.TimeLoan - was;
    }
    Store(at, a);
  }
  r.notes.insert(r.notes.end(), interest.begin(), interest.end());
  return r;
}

std::string DayNoteText(const DayNote& note) {
  if (note.kind == NoteKind::kTax) {
    return "You were taxed" + NumberText(note.minutes) + " minutes on your account!";
  }
  return "Your loan gained an additional" + NumberText(note.minutes) + " minutes of interest!";
}

std::string DayNoteRecord(const DayNote& note) {
  return EncodeNote(Note{note.to, 0, FitText(DayNoteText(note), kNoteTextWidth)});
}

}  // namespace kv
