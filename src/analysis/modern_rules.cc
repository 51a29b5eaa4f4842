#include "analysis/modern_rules.h"

#include "analysis/unit_line_scan.h"

namespace unitsplit {

namespace {

bool says_something(const LineVerdict& verdict) {
  return verdict.starts_unit || verdict.ends_unit || verdict.joins_ended_unit || verdict.too_deep;
}

}  // namespace

void ModernRules::take_unit_lines(std::string_view bytes, UnitLines& taken) {
  taken = UnitLines();
  const char* const quiet_end = walk_unit_lines(bytes.data(), bytes.size(), [&](std::string_view line, bool may_hold) {
    if (take_quiet_line(line, may_hold)) [[likely]] {
      taken.lines += 1;
      return true;
    }
    taken.verdict = take_line(line);
    if (says_something(taken.verdict)) [[unlikely]] {
      taken.decided = line;
      return false;
    }
    taken.lines += 1;
    return true;
  });
  taken.bytes = static_cast<std::size_t>(quiet_end - bytes.data());
  if (taken.decided.empty()) taken.verdict = LineVerdict();
}

}  // namespace unitsplit
