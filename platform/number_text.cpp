// Number text and reading numbers out of texts.
#include "platform/number_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kv {

std::string TrimmedNumber(double value) {
  char buf[64];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", value);
    std::string s = buf;
    if (s == "-0") s = "0";
    return s;
  }
  // Seven significant digits, as a single-precision number carries; a
  // leading zero before the point is not written (" .5").
  std::snprintf(buf, sizeof buf, "%.7g", value);
  std::string s = buf;
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

std::string NumberText(double value) {
  std::string s = TrimmedNumber(value);
  return s[0] == '-' ? s : " " + s;
}

std::string NumberItem(double value) { return NumberText(value) + " "; }

double TextValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string num;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) num.push_back(text[i++]);
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    num.push_back(text[i++]);
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    num.push_back(text[i++]);
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      num.push_back(text[i++]);
      digits = true;
    }
  }
  if (!digits) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp.push_back(text[j++]);
    bool expDigits = false;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && exp.size() < 6) {
      exp.push_back(text[j++]);
      expDigits = true;
    }
    if (expDigits) num += exp;
  }
  double v = std::strtod(num.c_str(), nullptr);
  // Too large even for a double: held at the range's end, as a large
  // value is, never read as 0.
  if (std::isinf(v)) return std::copysign(std::numeric_limits<double>::max(), v);
  return v;
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

}  // namespace kv
