// With --replace, the unit names this run has written files for, each with
// the lowest number it has not used yet: a file of the name with a lower
// number is this run's own (or a name found unusable) and is never replaced.
// The record must be exact, or a later unit of a name would replace an
// earlier one's file: so nothing is ever pushed out. The table is fixed and
// made once, only for --replace; once it is full, a name it does not hold may
// be this run's, and is never replaced, only created afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "analysis/whole_name.h"

namespace unitsplit {

class MadeNames {
 public:
  MadeNames();

  // The first number this run has not used for the name: 0 when none.
  int first_unused(std::string_view name) const;
  // Whether an existing file of the name that is not below first_unused()
  // may be replaced: it is surely not one this run wrote.
  bool may_replace(std::string_view name) const { return !full_ || find(name) != nullptr; }
  // Numbers below `number` are used for the name.
  void remember(std::string_view name, int number);

 private:
  static constexpr std::size_t kSlots = 1 << 16;  // a power of two
  static constexpr std::size_t kMostUsed = kSlots / 4 * 3;

  struct Slot {
    WholeName name;
    std::uint16_t number = 0;  // 0: a free slot
  };

  const Slot* find(std::string_view name) const;
  std::size_t home_of(std::string_view name) const;

  std::unique_ptr<Slot[]> slots_;
  std::size_t used_ = 0;
  bool full_ = false;
};

}  // namespace unitsplit
