// The machine-readable copy: the same figures as the bulletins and the
// page, as one JSON object (UTF-8), for boards that build their own pages.
//   board, date, time
//   accounts {in_use, free}
//   totals {minutes_held, kilobytes_held, minutes_loaned, kilobytes_loaned,
//           minute_loans, kilobyte_loans}
//   maintenance {date, minutes_taxed, minutes_interest, accounts_opened,
//                accounts_freed} or null when none was recorded
//   richest_minutes, richest_kilobytes, borrowers_minutes,
//   borrowers_kilobytes: [{rank, account, name, amount}]
//   spread: [{from, to (null: no upper end), minutes, kilobytes}]
//   history: [{date, minutes_held, minutes_loaned, kilobytes_held,
//              kilobytes_loaned}], the last 90 days, oldest first
#pragma once

#include <string>

#include "report/bank_figures.h"

namespace kv {

std::string JsonCopy(const BankFigures& figures);

// The text as a JSON string, quotes included: ", \ and control characters
// escaped, and <, >, & too, so the copy may be pasted into a page.
std::string JsonString(const std::string& utf8);

}  // namespace kv
