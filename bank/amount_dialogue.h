// The dialogue shared by deposits and withdrawals: asking for an amount,
// refusing one, and confirming what was done.
#pragma once

#include <string>

namespace kv {

// Record fields (and the kilobytes on hand) are signed 16-bit: no amount
// may carry one past these ends.
constexpr double kFieldMax = 32767;
constexpr double kFieldMin = -32768;

// Asks for an amount of up to three digits; false, after cancelText and a
// second's pause, when the caller gives nothing or 0.
bool AskAmount(const std::string& prompt, const std::string& cancelText, double& amount);

// Tells the caller why an amount is refused (red, one line end).
void RefuseAmount(const std::string& text);

// Tells the caller what was done, then waits for a key.
void ConfirmAmount(const std::string& text);

}  // namespace kv
