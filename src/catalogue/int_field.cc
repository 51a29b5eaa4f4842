/*
 * Collects the decimal digits lowest first in a local buffer, then writes blanks, sign and digits
 * in reading order, or asterisks alone when they need more than the width.
 */
#include "catalogue/int_field.h"

#include <cstring>

namespace unitsplit {

void put_integer(char* out, std::size_t width, std::int64_t value, std::size_t min_digits) {
  char digits[24];
  std::size_t n = 0;
  bool negative = value < 0;
  // Work on the unsigned magnitude: negating the lowest int64 overflows.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Runs at least once, so that zero has a digit.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n < min_digits && n < sizeof digits) digits[n++] = '0';
  std::size_t needed = n + (negative ? 1 : 0);
  // -12 needs three columns, so width 2 gives "**".
  if (needed > width) {
    std::memset(out, '*', width);
    return;
  }
  std::size_t blanks = width - needed;
  std::memset(out, ' ', blanks);
  char* p = out + blanks;
  if (negative) *p++ = '-';
  for (std::size_t i = n; i > 0; --i) *p++ = digits[i - 1];
}

}  // namespace unitsplit
