// Which statements open and close what, so that only a unit's own END ends
// it: procedures after CONTAINS and interface bodies belong to their host.
#pragma once

#include <array>
#include <cstddef>

#include "analysis/modern_statement.h"

namespace unitsplit {

// Deeper nesting is still counted, but those levels all count as procedures.
constexpr std::size_t kNestingDepth = 32;

struct NestingStep {
  bool unit_started = false;  // the statement opened a top-level unit
  bool unit_ended = false;    // the statement closed the top-level unit
};

class UnitNesting {
 public:
  // A statement met while no unit is open always opens one: its header's, or
  // a main program's when it is no header (and then it counts inside it, so
  // a lone END opens and closes a main program).
  NestingStep apply(const Statement& statement);
  bool at_top_level() const { return depth_ == 0; }

 private:
  enum class Frame { Unit, UnitAfterContains, Interface, Type };

  void push(Frame frame);
  void pop();
  Frame top() const;
  bool accepts_procedure() const;
  void close_unit();

  std::array<Frame, kNestingDepth> frames_{};
  std::size_t depth_ = 0;
};

}  // namespace unitsplit
