#include "driver/split_lines.h"

#include <string_view>

#include "records/signals.h"

namespace unitsplit {

// One turn a line: the room check, the read, the line to the splitter; a
// turn first takes the lines of an open unit that follow in bulk, up to a
// block at a time: by the card rules those that do not end it, by the
// modern rules those whose verdicts say nothing and the one that stops
// them. A signal that asks the run to end is looked at every turn, and once
// more when a slow source ends.
RunEnd split_lines(Files& files, Splitter& splitter) {
  for (;;) {
    if (pending_signal() != 0) return RunEnd::Interrupted;
    if (auto end = splitter.take_lines_in_bulk(files.source())) return *end;
    if (auto end = splitter.check_room()) return *end;
    std::string_view line;
    if (!files.read_source_line(line)) {
      take_held_signal();
      return pending_signal() != 0 ? RunEnd::Interrupted : splitter.finish();
    }
    if (auto end = splitter.take_line(line)) return *end;
  }
}

}  // namespace unitsplit
