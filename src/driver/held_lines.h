// The lines that may wait for a unit: when this many are held, the split
// stops ("More than 2000 leading comments"). A rule of the split, whatever
// the rule set; the store of held lines is sized from it.
#pragma once

#include <cstdint>

namespace unitsplit {

constexpr std::int64_t kMaxHeldLines = 2000;

}  // namespace unitsplit
