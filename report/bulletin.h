// The bulletins: the standings as a text a board shows in its bulletin
// menu, in the ANSI form (code page 437, the bank's colours) and the plain
// ASCII form. Two pages, 79 columns at most, CR LF line ends: page 1 the
// richest accounts and the totals, exactly 24 lines, so that a board that
// pauses every 24 lines pauses between the pages; page 2 the largest
// borrowers and the last maintenance, in fewer lines, so that no pause
// follows the end.
#pragma once

#include <string>

#include "report/bank_figures.h"

namespace kv {

constexpr int kBulletinPageLines = 24;

// The bulletin's bytes; ansi false gives the plain ASCII form.
std::string BulletinBytes(const BankFigures& figures, bool ansi);

}  // namespace kv
