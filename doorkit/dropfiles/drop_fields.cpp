// Shared pieces of the drop-file readers and writers.
#include "doorkit/dropfiles/drop_fields.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "doorkit/number_text.h"
#include "platform/platform.h"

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

void DropFileDamaged(const std::string& what, int number) {
  SetLocalColour(12, 0);
  // Past column 1 something already stands on the row, so an empty write comes first.
  if (LocalColumn() > 1) LocalWrite("", 1);
  LocalWrite("The drop file ( " + gDoor.DropFilePath + " ) is damaged: " + what, 1);
  SetLocalColour(7, 0);
  RaiseError(number, gDoor.DropFilePath + ": " + what);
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
