#pragma once

#include "records/console.h"
#include "records/file_system.h"

namespace unitsplit {

// One whole run of unitsplit; gives the exit status.
int run_unitsplit(int argc, const char* const* argv, FileSystem& fs, ConsoleDescriptors console = {});

}  // namespace unitsplit
