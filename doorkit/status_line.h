// The sysop's two status lines at the foot of the local screen (window 2,
// rows 24-25): who is on, at what rate, with which terminal, the minutes
// left and the sysop switches. Also the sysop's function keys.
#pragma once

#include <string>

namespace kv {

// Redraws both status lines and puts the cursor back in window 1.
void StatusLine();
// Writes blanks on the local screen up to (not including) the column.
void PadToColumn(int column);
// Acts on an extended local key (character 0 + scan code); deadline is the
// input loop's inactivity deadline.
void SysopKey(const std::string& key, int& deadline);

}  // namespace kv
