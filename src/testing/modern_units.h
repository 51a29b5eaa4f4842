// For tests: runs a ModernScanner over lines and lists the units as a run
// would write them, "NAME first-last", lines counted from 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/modern_scanner.h"

namespace unitsplit {

// A unit still open when the lines run out is listed up to the last line
// with " open" after it; a start while a unit is open and an end with none
// open are listed as faults, so that a test sees them.
inline std::vector<std::string> split_units(const std::vector<std::string>& lines, SourceForm form) {
  std::vector<std::string> units;
  ModernScanner scanner(form);
  std::string name;
  bool open = false;
  std::size_t first = 1;
  std::size_t number = 0;
  std::string ended;  // the last unit ended, and the line it began at
  std::size_t ended_first = 0;
  for (const std::string& line : lines) {
    ++number;
    const LineVerdict v = scanner.take_line(line);
    // The line and those since the last end are the ended unit's.
    if (v.joins_ended_unit && !open && !units.empty()) {
      units.back() = ended + " " + std::to_string(ended_first) + "-" + std::to_string(number);
      first = number + 1;
    }
    if (v.starts_unit) {
      if (open) units.push_back("fault: " + std::string(v.name.view()) + " starts in " + name);
      open = true;
      name = std::string(v.name.view());
    }
    if (v.ends_unit) {
      if (!open) units.push_back("fault: end at " + std::to_string(number));
      units.push_back(name + " " + std::to_string(first) + "-" + std::to_string(number));
      ended = name;
      ended_first = first;
      open = false;
      first = number + 1;
    }
  }
  // A statement that waited for continuation lines is judged at the end.
  const LineVerdict last = scanner.finish_input();
  if (last.starts_unit) {
    if (open) units.push_back("fault: " + std::string(last.name.view()) + " starts in " + name);
    open = true;
    name = std::string(last.name.view());
  }
  if (open) units.push_back(name + " " + std::to_string(first) + "-" + std::to_string(number) + " open");
  if (scanner.unit_open() != open) units.push_back("fault: unit_open disagrees");
  return units;
}

}  // namespace unitsplit
