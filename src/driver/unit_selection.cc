/*
 * Decides which units are to be split by comparing their names with a given list, and marks the
 * entries that matched, so that unmatched() is meaningful only after the units have been offered
 * to wants().
 */
#include "driver/unit_selection.h"

namespace unitsplit {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

UnitSelection::UnitSelection(const std::vector<std::string>& names) {
  for (const std::string& name : names) wanted_.push_back({name, false});
}

bool UnitSelection::wants(std::string_view unit_name) {
  if (wanted_.empty()) return true;
  bool wanted = false;
  // The loop goes on after a match, so a name listed twice has both entries marked.
  for (Wanted& w : wanted_) {
    if (same_ignoring_case(w.name, unit_name)) {
      w.matched = true;
      wanted = true;
    }
  }
  return wanted;
}

std::vector<std::string> UnitSelection::unmatched() const {
  std::vector<std::string> names;
  for (const Wanted& w : wanted_) {
    if (!w.matched) names.push_back(w.name);
  }
  return names;
}

}  // namespace unitsplit
