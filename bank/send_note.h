// Notes between account holders: the "Send a Message" dialogue and the
// direct delivery used by transfers and the maintenance.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// With text empty: the dialogue; recipient receives the chosen number.
// With a text: delivers it to recipient, whose record the caller has read
// into the buffer. Either way ends with the caller's record read back.
void SendNote(const std::string& text, int16_t& recipient);

}  // namespace kv
