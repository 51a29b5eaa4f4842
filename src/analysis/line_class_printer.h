// Lets test failures show a line class by name instead of as raw bytes.
#pragma once

#include <ostream>

#include "analysis/line_class.h"

namespace unitsplit {

inline void PrintTo(LineClass c, std::ostream* out) {
  switch (c) {
    case LineClass::Comment: *out << "Comment"; return;
    case LineClass::BlankColumn7: *out << "BlankColumn7"; return;
    case LineClass::Continuation: *out << "Continuation"; return;
    case LineClass::Initial: *out << "Initial"; return;
  }
  *out << "LineClass(" << static_cast<int>(c) << ")";
}

}  // namespace unitsplit
