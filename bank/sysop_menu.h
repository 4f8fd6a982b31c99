// The SysOp menu: the sysop lists accounts and notes, sets any account's
// balances and loans, frees an account or a note. Reached from the main
// menu only by the sysop.
#pragma once

namespace kv {

// Runs the menu until the sysop answers other than 1 to 7. Every edit is
// written at once, under the record's lock.
void SysopMenu();

}  // namespace kv
