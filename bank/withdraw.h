// Withdrawals of minutes (flag 1) or kilobytes (flag 0) from the caller's
// account.
#pragma once

namespace kv {

void Withdraw(int flag);

}  // namespace kv
