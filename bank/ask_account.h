// Asking a caller (or the sysop) for an account by its record number, as
// the transfer menus and the SysOp menu do.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Asks for a record number of up to three digits. Returns it when it names
// a record on disk (those opened during this call too); returns 0 for an
// empty answer or 0, and also, after "That user doesn't exist!" and a
// second's pause, for a number past the last record.
int16_t AskAccountNumber(const std::string& prompt, int colour,
                         const std::string& validKeys = "0123456789");

// Asks for an amount of up to `digits` digits (letters, where validKeys
// lets them in, and an empty answer read as 0).
int16_t AskNumber(const std::string& prompt, int digits, int colour,
                  const std::string& validKeys = "0123456789");

}  // namespace kv
