// Naming the program unit that an initial line opens.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/split_rules.h"
#include "analysis/statement_image.h"

namespace unitsplit {

// A unit's name from column 1: at most 8 characters, blank-filled, maybe
// all blank.
constexpr std::size_t kMaxNameLength = 8;
using UnitName = Field<kMaxNameLength>;

// Blank for a SUBROUTINE, FUNCTION or typed FUNCTION header whose name
// window holds no name: its name stands on the statement's continuation
// lines (ContinuedName).
UnitName name_unit(const StatementImage& statement);

// The header names nothing on its initial line.
bool is_blank_name(const UnitName& name);

// The name of a header that names nothing on its initial line, read on over
// the statement's continuation lines as if they were joined to it: what
// follows the keywords on the initial line, then each continuation line's
// squeezed statement field, cut at "(" and at 8 characters as a name on one
// line is. Fixed size: it keeps the window and no more.
class ContinuedName {
 public:
  ContinuedName() = default;
  // `header` gave a blank name_unit.
  explicit ContinuedName(const StatementImage& header);
  // The next continuation line of the statement, squeezed as the header.
  void add(const StatementImage& continuation);
  // The name; MAIN when the whole statement names nothing.
  UnitName name() const;

 private:
  void add_text(std::string_view text);

  char window_[kMaxNameLength] = {};
  std::size_t length_ = 0;
  bool cut_ = false;  // a "(" ended the name
};

// What the unit is, by the same reading of its first statement: a PROGRAM
// header or no header at all opens a main program.
UnitKind unit_kind(const StatementImage& statement);

}  // namespace unitsplit
