// For tests: a whole run of the program over a TestConsole, as main makes
// it, with the arguments that follow the program's name.
#pragma once

#include <vector>

#include "driver/run.h"
#include "testing/test_console.h"

namespace unitsplit {

// The exit status the program would give.
inline int run_with(TestConsole& console, std::vector<const char*> args) {
  args.insert(args.begin(), "unitsplit");
  return run_unitsplit(static_cast<int>(args.size()), args.data(), console.fs, console.descriptors);
}

}  // namespace unitsplit
