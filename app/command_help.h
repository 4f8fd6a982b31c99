// The door's --help text: every word of its command line, one line each.
#pragma once

namespace kv {

// The text kelvane --help (-h, /?) prints, LF line ends.
const char* DoorHelpText();

}  // namespace kv
