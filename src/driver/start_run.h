#pragma once

#include "driver/run_state.h"

namespace unitsplit {

// Obtains the source name from the first argument or the prompt, until a
// file of that name exists; opens the source file and LIB.CMD, forms the
// library name and writes the response file's header.
void start_run(RunState& run, int argc, const char* const* argv);

// Columns name_first to name_last of the source name.
std::string_view source_file_name(const RunState& run);

// The base of a file name (all before its first point) followed by ".LIB".
Field<kSourceNameWidth> make_library_name(std::string_view file_name);

}  // namespace unitsplit
