// The door's local screen: window 1, where the call is shown, takes the
// rows above the status line, and window 2, the status line, the last two
// rows; both are the screen's full width (platform/video.h).
#pragma once

#include "platform/video.h"

namespace kv {

constexpr int kCallRows = kScreenRows - 2;  // window 1: rows 1-23
constexpr int kStatusTop = kCallRows + 1;   // window 2: rows 24-25

}  // namespace kv
