// The file names of a unit: the unit's name, a number when the plain name
// is taken, and an extension; and the object file name LIB.CMD lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/source_form.h"
#include "analysis/whole_name.h"

namespace unitsplit {

// NAME.001 to NAME.999 besides the plain name.
constexpr int kMaxFileNumber = 999;
// A whole name, ".999" and ".F90".
constexpr std::size_t kUnitFileNameCapacity = kWholeNameLength + 8;

struct UnitFileName {
  std::array<char, kUnitFileNameCapacity> chars{};
  std::uint8_t length = 0;

  std::string_view view() const { return {chars.data(), length}; }
};

// The card rules: NAME.FOR for number 0, NAME.001 to NAME.999 for numbers 1
// to 999.
UnitFileName card_unit_file_name(std::string_view name, int number);

// The modern rules, which keep an extension the compiler reads in the unit's
// form: NAME.FOR (fixed) or NAME.F90 (free) for number 0; NAME.001.FOR to
// NAME.999.F90 for numbers 1 to 999.
UnitFileName modern_unit_file_name(std::string_view name, int number, SourceForm form);

// NAME.OBJ, the card rules' library entry, which carries no number.
UnitFileName object_file_name(std::string_view name);

// The modern rules' library entry follows the unit file's name, as the
// compiler names the object: NAME.001.F90 is listed as NAME.001.OBJ.
UnitFileName modern_object_file_name(const UnitFileName& unit_file);

// Every name above is cut to its first kWholeNameLength (63) characters
// before the number and extension go on, and a number is taken as at most
// 999 and, where one is written, at least 1 (callers pass 0 to 999), so
// that no name outgrows kUnitFileNameCapacity.

}  // namespace unitsplit
