// A caller whose terminal shows UTF-8 (the UTF8 option): what the door
// sends in code page 437 goes out as UTF-8 (box drawing, blocks, accented
// letters), and the caller's UTF-8 keys come back as code page 437 bytes
// before the door's input sees them. Control bytes (CR, LF, form feed, Esc
// and the rest below 32, and 127) pass unchanged both ways.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// The code page 437 text as UTF-8.
std::string Utf8FromCp437(std::string_view text);
// Takes one byte from the caller into pending (the start of a key that is
// not yet whole). True, with key set, once a whole key is in: its code page
// 437 byte, or "?" for a character code page 437 lacks. A sequence broken
// off by a byte that does not continue it is dropped. A byte that starts no
// UTF-8 sequence passes as it is, so a terminal that sends code page 437
// after all still works.
bool TakeUtf8Byte(std::string& pending, char byte, std::string& key);

}  // namespace kv
