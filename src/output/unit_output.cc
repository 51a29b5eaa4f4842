#include "output/unit_output.h"

#include "output/response_file.h"
#include "output/unit_file_name.h"
#include "records/messages.h"

namespace unitsplit {

namespace {

// A name that would lead out of the working directory is never looked up:
// its creation is refused instead.
bool name_taken(RunState& run, const Field<kFileNameFieldWidth>& file_name) {
  FileName name(view(file_name));
  return name.is_plain() && run.records.file_exists(view(file_name));
}

// Creates the unit file under its first free name; false when all are taken.
bool create_unit_file(RunState& run, const UnitName& name, Field<kFileNameFieldWidth>& chosen) {
  for (int number = 0; number <= kMaxFileNumber; ++number) {
    chosen = unit_file_name(name, number);
    if (name_taken(run, chosen)) continue;
    // Another process may take the name between the test and the creation:
    // then it is taken, and the next number is tried.
    if (run.records.create_new_file(run.unit_file, view(chosen))) return true;
  }
  return false;
}

}  // namespace

void start_unit_output(RunState& run, const UnitName& name) {
  Field<kFileNameFieldWidth> file_name{};
  if (!create_unit_file(run, name, file_name)) {
    run.records.show(msg_too_many_conflicts(unit_file_name(name, 0), name_length(name)));
    run.records.stop_run(std::nullopt);
  }
  run.state = SplitState::UnitOpen;
  run.counters.units_written += 1;
  run.records.show(msg_writing(run.counters.units_written, file_name));
  flush_line_buffer(run);
  write_response_entry(run, object_file_name(name));
}

void write_unit_line(RunState& run, const SourceLine& line) {
  run.records.write_record(run.unit_file, trimmed_view(line));
}

void flush_line_buffer(RunState& run) {
  for (std::int64_t slot = 1; slot <= run.buffer.held_count; ++slot) {
    write_unit_line(run, run.buffer.slot(slot));
  }
  run.counters.unit_lines += run.buffer.held_count;
  run.buffer.held_count = 0;
}

}  // namespace unitsplit
