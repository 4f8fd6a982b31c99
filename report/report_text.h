// Pieces every form of the report shares: an account name made safe to
// show, and numbers written for people.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// A caller's name (code page 437 bytes) for a bulletin that any board may
// show: control bytes, and "@" and "|", which boards take for the start of
// a colour code or macro, become "?". With ascii, the characters above 127
// become their plain stand-ins as well.
std::string BulletinName(const std::string& name, bool ascii);

// The name as Unicode (UTF-8), control bytes shown as "?": the base of
// the HTML and JSON forms, which escape it themselves.
std::string UnicodeName(const std::string& name);

// 1234567 as "1,234,567"; -1234 as "-1,234".
std::string Grouped(int64_t value);

}  // namespace kv
