#pragma once

#include "driver/run_state.h"

namespace unitsplit {

// Reads the source file to its end, one line a turn, and ends the run.
[[noreturn]] void run_main_loop(RunState& run);

}  // namespace unitsplit
