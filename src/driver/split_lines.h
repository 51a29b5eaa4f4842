// The loop of a run: the source's lines, in bulk where the rules can take
// them so, to the splitter, until the source ends, the split stops, or a
// signal asks the run to end.
#pragma once

#include "driver/run_end.h"
#include "driver/splitter.h"
#include "records/files.h"
#include "records/source_file.h"

namespace unitsplit {

// `files` has the source open, read by the reading rule of the splitter's
// rules. A failure ends the run as any failure does.
RunEnd split_lines(Files& files, Splitter& splitter);

}  // namespace unitsplit
