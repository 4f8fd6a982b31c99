// Deposits of minutes (flag 1) or kilobytes (flag 0) into the caller's
// account.
#pragma once

namespace kv {

void Deposit(int flag);

}  // namespace kv
