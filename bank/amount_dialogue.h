// The dialogue shared by deposits and withdrawals: asking for an amount,
// refusing one, and confirming what was done.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bank/bank_state.h"

namespace kv {

// Asks for an amount of up to three digits; false, after cancelText and a
// second's pause, when the caller gives nothing or 0.
bool AskAmount(const std::string& prompt, const std::string& cancelText, double& amount);

// Tells the caller why an amount is refused (red, one line end).
void RefuseAmount(const std::string& text);

// What refuses an amount for an account: the lines to show, none when the
// amount may be taken.
using AmountCheck = std::function<std::vector<std::string>(const Account&)>;

// Checks and takes an amount in one step on the caller's record as it
// stands on disk, under its lock (another node may have spent or banked
// meanwhile): when check finds nothing against it, take changes the record
// and it is written. False, after the refusal lines are shown, when the
// fresh record refuses it.
bool TakeAmount(const AmountCheck& check, const std::function<void(Account&)>& take);

// Tells the caller what was done, then waits for a key.
void ConfirmAmount(const std::string& text);

}  // namespace kv
