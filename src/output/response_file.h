// LIB.CMD, the object-library manager's response file. Its last line is left
// open between steps: each step ends the line the one before began.
#pragma once

#include "driver/run_state.h"
#include "records/messages.h"

namespace unitsplit {

void write_response_header(RunState& run, const Field<kSourceNameWidth>& library_name);
void write_response_entry(RunState& run, const Field<kFileNameFieldWidth>& object_file_name);
void end_response_file(RunState& run);

}  // namespace unitsplit
