// Unit files: each program unit goes to a file of its own, created under the
// first of its names that is free, holding the lines that led up to it.
#pragma once

#include "analysis/unit_name.h"
#include "driver/run_state.h"

namespace unitsplit {

// Opens the unit's file, reports it, writes the held lines and adds the
// unit's object file to LIB.CMD. Stops the run when all 1000 names are taken.
void start_unit_output(RunState& run, const UnitName& name);

// One record: the line without its trailing blanks.
void write_unit_line(RunState& run, const SourceLine& line);

void flush_line_buffer(RunState& run);

}  // namespace unitsplit
