// The rules a split follows, as the splitter sees them: for each line of the
// source, whether a unit starts there and its name, and whether it ends
// there; and the names of a unit's file. The card rules (FORTRAN 77 card
// decks, the default) and the modern rules (--modern) are the two sets.
#pragma once

#include <string_view>

#include "analysis/unit_file_name.h"
#include "analysis/whole_name.h"

namespace unitsplit {

struct LineVerdict {
  // The lines taken since the last unit ended, this one included, begin a
  // unit of this name (upper case; "MAIN" for a main program without a
  // PROGRAM statement).
  bool starts_unit = false;
  WholeName name;
  // This line is the last of the open unit. Both flags on one line mean a
  // unit that starts and ends there.
  bool ends_unit = false;
};

class SplitRules {
 public:
  virtual ~SplitRules() = default;

  // The next line of the source, without its line end, as the source reads
  // it for these rules (card_rules.h, modern_rules.h); every line is taken,
  // in order, whatever becomes of it.
  virtual LineVerdict take_line(std::string_view text) = 0;

  // The unit's file: the plain name for number 0, then 1 to 999.
  virtual UnitFileName file_name(std::string_view unit_name, int number) const = 0;
};

}  // namespace unitsplit
