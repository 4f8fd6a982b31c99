// Number text: how the door writes a number. A blank (or "-" for a negative
// value), then the digits; a whole value has no decimal point; a fraction
// is written with at most seven significant digits and no trailing zeros.
#pragma once

#include <string>

namespace kv {

// " 45", "-3", " .5", " 2.5".
std::string NumberText(double value);
// NumberText without its leading blank.
std::string TrimmedNumber(double value);
// NumberText followed by one blank: the form of numbers written as items to
// log files.
std::string NumberItem(double value);
// The numeric value at the start of a text: blanks skipped, an optional
// sign, digits, a decimal point with digits and an exponent; 0 for none.
double TextValue(const std::string& text);
// Rounds to the nearest whole number, an exact half to the even one.
double RoundHalfEven(double value);

}  // namespace kv
