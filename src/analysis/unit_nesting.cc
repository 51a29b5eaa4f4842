#include "analysis/unit_nesting.h"

namespace unitsplit {

// False when every frame is taken.
bool UnitNesting::push(Frame frame) {
  if (depth_ == kNestingDepth) return false;
  frames_[depth_] = frame;
  ++depth_;
  return true;
}

void UnitNesting::pop() {
  if (depth_ > 0) --depth_;
}

UnitNesting::Frame UnitNesting::top() const { return frames_[depth_ - 1]; }

// Procedures stand inside interface blocks and after CONTAINS; anywhere else
// "REAL FUNCTIONS(10)" is a declaration, not a header.
bool UnitNesting::accepts_procedure() const { return top() == Frame::UnitAfterContains || top() == Frame::Interface; }

// An END closes the innermost unit, and with it any interface block or type
// definition left open inside it by a statement misread as their start.
void UnitNesting::close_unit() {
  while (depth_ > 0) {
    const Frame closed = top();
    pop();
    if (closed == Frame::Unit || closed == Frame::UnitAfterContains) return;
  }
}

NestingStep UnitNesting::apply(const Statement& s) {
  NestingStep step;
  if (depth_ == 0) {
    push(Frame::Unit);
    step.unit_started = true;
    if (s.role == StatementRole::Header) return step;
  }
  switch (s.role) {
    case StatementRole::Header: {
      // In an interface block MODULE PROCEDURE names procedures; it opens a
      // body only after CONTAINS.
      const bool body = s.unit_kind != UnitKind::SeparateProcedure || top() == Frame::UnitAfterContains;
      if (accepts_procedure() && body) step.too_deep = !push(Frame::Unit);
      break;
    }
    case StatementRole::End:
      close_unit();
      step.unit_ended = depth_ == 0;
      break;
    case StatementRole::Interface:
      if (top() != Frame::Type) step.too_deep = !push(Frame::Interface);
      break;
    case StatementRole::EndInterface:
      if (top() == Frame::Interface) pop();
      break;
    case StatementRole::TypeDefinition:
      if (top() == Frame::Unit || top() == Frame::UnitAfterContains) step.too_deep = !push(Frame::Type);
      break;
    case StatementRole::EndType:
      if (top() == Frame::Type) pop();
      break;
    case StatementRole::Contains:
      // CONTAINS in a type definition begins its type-bound procedures,
      // which are no bodies.
      if (top() == Frame::Unit) frames_[depth_ - 1] = Frame::UnitAfterContains;
      break;
    case StatementRole::Other: break;
  }
  return step;
}

}  // namespace unitsplit
