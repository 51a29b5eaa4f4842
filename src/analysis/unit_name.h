// Naming the program unit that an initial line opens.
#pragma once

#include "analysis/split_rules.h"
#include "analysis/statement_image.h"

namespace unitsplit {

// A unit's name from column 1: at most 8 characters, blank-filled, maybe
// all blank.
constexpr std::size_t kMaxNameLength = 8;
using UnitName = Field<kMaxNameLength>;

UnitName name_unit(const StatementImage& statement);

// What the unit is, by the same reading of its first statement: a PROGRAM
// header or no header at all opens a main program.
UnitKind unit_kind(const StatementImage& statement);

}  // namespace unitsplit
