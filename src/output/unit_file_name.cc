/*
 * Builds blank-filled file names from unit names: the two public builders choose an extension and
 * with_extension joins the parts.
 */
#include "output/unit_file_name.h"

#include <algorithm>

#include "records/int_field.h"

namespace unitsplit {

namespace {

// The extension may have three characters at most: after a name of 8 and the dot they fill the
// field's 12 exactly.
UnitFileName with_extension(const UnitName& name, std::string_view extension) {
  UnitFileName field = blank_field<kUnitFileNameWidth>();
  std::size_t n = name_length(name);
  std::copy_n(name.begin(), n, field.begin());
  field[n] = '.';
  std::copy(extension.begin(), extension.end(), field.begin() + static_cast<std::ptrdiff_t>(n + 1));
  return field;
}

}  // namespace

std::size_t name_length(const UnitName& name) {
  return std::min(trimmed_length(name), kMaxNameLength);
}

UnitFileName unit_file_name(const UnitName& name, int number) {
  if (number == 0) return with_extension(name, "FOR");
  char digits[3];
  // Zero-filled to three digits: 7 gives "007".
  put_integer(digits, 3, number, 3);
  return with_extension(name, std::string_view(digits, 3));
}

UnitFileName object_file_name(const UnitName& name) {
  return with_extension(name, "OBJ");
}

}  // namespace unitsplit
