// Shared pieces of the drop-file readers and writers.
#include "doorkit/dropfiles/drop_fields.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/number_text.h"

namespace kv {

namespace {

// Keeps a board's figures inside the fields they enter and reports a drop file that cannot be
// used. Field16 and Field32 share this template, which turns NaN into 0, rounds, and clamps before
// the cast, since casting an out-of-range double is undefined: 40000 becomes 32767 in 16 bits, and
// 2.5 becomes 2.
template <typename T>
T Held(double value) {
  if (std::isnan(value)) return 0;
  double v = RoundHalfEven(value);
  if (v < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (v > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

}  // namespace

DropFileDamage::DropFileDamage(int errorNumber, const std::string& path, const std::string& what)
    : BasicError(errorNumber, path + ": " + what), shown(what) {}

void DropFileDamaged(const std::string& path, const std::string& what, int number) {
  throw DropFileDamage(number, path, what);
}

int16_t Field16(double value) { return Held<int16_t>(value); }

int32_t Field32(double value) { return Held<int32_t>(value); }

bool HoldsNumber(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  // "-.5" and "+3" pass; "-", "." and "- 5" do not.
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

std::string FixedWidth(const std::string& text, size_t width) {
  // The size test must come first, as the unsigned subtraction would wrap for a longer text.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace kv
