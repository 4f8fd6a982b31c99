// The account statement (short and full form) and the paged list of every
// account.
#pragma once

namespace kv {

// form 1: the short statement; any other value: the full statement.
void ShowStatement(int form);
// Lists every record of ACCOUNTS.DAT, asking before every 22nd line whether
// to go on; the caller's record is stored first and read back after.
void ListAccounts();

}  // namespace kv
