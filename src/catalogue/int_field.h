// Integer fields of messages and file names: decimal, right-aligned in a
// fixed width, blank-filled, zero-filled to a minimum number of digits, and
// all asterisks when the value does not fit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unitsplit {

// Writes exactly `width` characters to `out`.
void put_integer(char* out, std::size_t width, std::int64_t value, std::size_t min_digits = 1);

}  // namespace unitsplit
