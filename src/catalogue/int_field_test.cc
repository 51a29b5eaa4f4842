/*
 * Checks put_integer against a table of exact results: blank and zero filling, fields that are
 * just full, negative values and values too wide for their field.
 */
#include "catalogue/int_field.h"

#include <gtest/gtest.h>

#include <string>

namespace unitsplit {
namespace {

// The field starts as question marks, so a column left unwritten shows in the comparison.
std::string format(std::size_t width, std::int64_t value, std::size_t min_digits = 1) {
  std::string out(width, '?');
  put_integer(out.data(), width, value, min_digits);
  return out;
}

// The sign counts as a column.
TEST(IntegerField, RightAlignedBlankFilledOrAsterisks) {
  struct Case {
    std::size_t width;
    std::int64_t value;
    std::size_t min_digits;
    const char* expected;
  } cases[] = {
      {5, 2000, 1, " 2000"},     {6, 1, 1, "     1"},           {7, 0, 1, "      0"}, {6, 999999, 1, "999999"},
      {6, 1000000, 1, "******"}, {7, 12345678, 1, "*******"},   {3, 7, 3, "007"},     {3, 10, 3, "010"},
      {3, 999, 3, "999"},        {8, INT64_MAX, 1, "********"}, {5, -12, 1, "  -12"}, {2, -12, 1, "**"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format(c.width, c.value, c.min_digits), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace unitsplit
