// File names of the units that --modern writes: the whole name, a number
// when the plain name is taken, and an extension the compiler reads in the
// unit's source form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/modern_statement.h"
#include "analysis/source_form.h"

namespace unitsplit {

constexpr int kMaxFileNumber = 999;
// A 63-character name, ".999" and ".F90".
constexpr std::size_t kModernFileNameWidth = kModernNameLength + 8;

struct ModernFileName {
  std::array<char, kModernFileNameWidth> chars{};
  std::uint8_t length = 0;

  std::string_view view() const { return {chars.data(), length}; }
};

// NAME.FOR (fixed) or NAME.F90 (free) for number 0; NAME.001.FOR to
// NAME.999.F90 for numbers 1 to 999. The name is cut to 63 characters and a
// number outside 0 to 999 is taken as 999 (callers never pass one).
ModernFileName modern_unit_file_name(std::string_view name, int number, SourceForm form);

// NAME.OBJ: the library entry carries no number.
ModernFileName modern_object_file_name(std::string_view name);

}  // namespace unitsplit
