// The account statement (short and full form) and the paged list of every
// account.
#pragma once

#include <cstddef>
#include <string>

namespace kv {

// A rule of CP437 character 196 for ANSI callers, of hyphens for the rest.
std::string Rule(size_t length);

// form 1: the short statement; any other value: the full statement.
void ShowStatement(int form);
// Lists every record of ACCOUNTS.DAT, asking before every 22nd line whether
// to go on; the caller's record is stored first and read back after.
void ListAccounts();

}  // namespace kv
