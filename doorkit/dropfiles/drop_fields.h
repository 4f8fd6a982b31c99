// What every drop-file reader and writer shares: the error for a damaged
// drop file, and numbers held to the range of the field they enter, so that
// a board's large or broken figure never wraps a 16-bit or 32-bit value.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace kv {

// A damaged drop file: the run-time error number (62 for a missing line or
// a short record, 13 for a field that must hold a number and holds none),
// with what was wrong. The toolkit shows the sysop
// "The drop file ( path ) is damaged: " + shown on the local screen before
// the program-wide error handler reports it.
class DropFileDamage : public BasicError {
 public:
  DropFileDamage(int errorNumber, const std::string& path, const std::string& what);
  std::string shown;
};

// Raises DropFileDamage for the drop file at path.
[[noreturn]] void DropFileDamaged(const std::string& path, const std::string& what, int number);

// A value held to the signed 16-bit range, rounded half to even; 0 for a
// value that is not a number.
int16_t Field16(double value);
// The same for the signed 32-bit range.
int32_t Field32(double value);

// True when the text starts (after blanks) with a number: an optional sign,
// then a digit, or a point and a digit.
bool HoldsNumber(const std::string& text);

// The text padded with blanks to width; a longer text is kept whole, so no
// character the board wrote is lost.
std::string FixedWidth(const std::string& text, size_t width);

}  // namespace kv
