// Number text and reading numbers out of texts.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace kv {
namespace {

// The leading blank holds the place of a plus sign and no zero goes before the point. Seven
// significant digits are kept: 1234.5678 gives 1234.568.
TEST(NumberTextTest, BlankOrMinusThenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, " 0"},       {45, " 45"},       {-3, "-3"},         {0.5, " .5"},
      {2.5, " 2.5"},   {-0.25, "-.25"},   {32767, " 32767"},  {1.0 / 3.0, " .3333333"},
      {1234.5678, " 1234.568"},           {static_cast<float>(0.1), " .1"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  EXPECT_EQ(TrimmedNumber(45), "45");
  EXPECT_EQ(NumberItem(53), " 53 ");
}

// An exponent without digits is ignored, so 1e gives 1; too large a number stops at the largest
// double. inf and hexadecimal, which strtod accepts, are not read as numbers.
TEST(NumberTextTest, TextValueReadsTheLeadingNumber) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"30", 30},     {" 30 minutes", 30}, {"minutes", 0},   {"", 0},
      {"2.5", 2.5},   {"-12", -12},        {"+7", 7},        {".5", 0.5},
      {"1E3", 1000},  {"1e", 1},           {"12abc", 12},    {"1e999999", kMax},
      {"-", 0},       {"inf", 0},          {"0x1A", 0},      {"-1e999", -kMax},
  };
  for (const Case& c : cases) EXPECT_EQ(TextValue(c.text), c.value) << c.text;
}

// A tie goes to the even neighbour, so 2.5 gives 2 where std::round gives 3.
TEST(NumberTextTest, HalvesRoundToEven) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
}

}  // namespace
}  // namespace kv
