// Naming the program unit that an initial line opens.
#pragma once

#include "analysis/statement_image.h"

namespace unitsplit {

constexpr std::size_t kUnitNameWidth = 40;
constexpr std::size_t kMaxNameLength = 8;
using UnitName = Field<kUnitNameWidth>;  // at most 8 characters, maybe blank

UnitName name_unit(const StatementImage& statement);

}  // namespace unitsplit
