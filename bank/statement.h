// The account statement (short and full form) and the paged list of every
// account.
#pragma once

namespace kv {

// form 1: the short statement; any other value: the full statement.
void ShowStatement(int form);
// Lists every record of ACCOUNTS.DAT, 21 to a page.
void ListAccounts();

}  // namespace kv
