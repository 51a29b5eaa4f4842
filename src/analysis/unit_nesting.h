// Which statements open and close what, so that only a unit's own END ends
// it: procedures after CONTAINS and interface bodies belong to their host.
#pragma once

#include <array>
#include <cstddef>

#include "analysis/modern_statement.h"

namespace unitsplit {

// Units, procedures, interface blocks and type definitions open at once:
// far more than any source nests.
constexpr std::size_t kNestingDepth = 256;

struct NestingStep {
  bool unit_started = false;  // the statement opened a top-level unit
  bool unit_ended = false;    // the statement closed the top-level unit
  // The statement would open one level more than kNestingDepth: it was not
  // counted, and what follows can no longer be told apart.
  bool too_deep = false;
};

class UnitNesting {
 public:
  // A statement met while no unit is open always opens one: its header's, or
  // a main program's when it is no header (and then it counts inside it, so
  // a lone END opens and closes a main program).
  NestingStep apply(const Statement& statement);
  bool at_top_level() const { return depth_ == 0; }
  // Inside a unit before its CONTAINS, or in a type definition: no header
  // counts there, so only END, CONTAINS, INTERFACE and TYPE statements can
  // change the nesting (plain_body_statement).
  bool in_body() const { return depth_ > 0 && (top() == Frame::Unit || top() == Frame::Type); }

 private:
  enum class Frame { Unit, UnitAfterContains, Interface, Type };

  bool push(Frame frame);
  void pop();
  Frame top() const;
  bool accepts_procedure() const;
  void close_unit();

  std::array<Frame, kNestingDepth> frames_{};
  std::size_t depth_ = 0;
};

}  // namespace unitsplit
