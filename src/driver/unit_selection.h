// The units a run is asked to split (--only): by name, without regard to
// case, each name remembered when it matched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace unitsplit {

class UnitSelection {
 public:
  // `names` in upper case; none selects every unit.
  explicit UnitSelection(const std::vector<std::string>& names);

  // Whether the unit of this name (as the split forms it: upper case, cut as
  // the naming rules cut it) is to be split.
  bool wants(std::string_view unit_name);

  // The names asked for that no unit had, in the order given.
  std::vector<std::string> unmatched() const;

 private:
  struct Wanted {
    std::string name;
    bool matched = false;
  };
  std::vector<Wanted> wanted_;
};

}  // namespace unitsplit
