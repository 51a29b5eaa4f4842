// The file names of a unit: NAME.FOR, NAME.001 to NAME.999, and NAME.OBJ.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/modern_file_name.h"
#include "analysis/unit_name.h"
#include "records/field.h"

namespace unitsplit {

constexpr std::size_t kUnitFileNameWidth = 12;  // "ABCDEFGH.FOR"
using UnitFileName = Field<kUnitFileNameWidth>;

// The name's length up to its last non-blank character, 0 to 8.
std::size_t name_length(const UnitName& name);

// number 0 gives the extension "FOR", 1 to 999 give "001" to "999".
UnitFileName unit_file_name(const UnitName& name, int number);
UnitFileName object_file_name(const UnitName& name);

}  // namespace unitsplit
