#include "output/response_file.h"

namespace unitsplit {

void write_response_header(RunState& run, const Field<kSourceNameWidth>& library_name) {
  run.records.write_text(run.response_file, view(library_name));
  run.records.end_line(run.response_file);
  run.records.write_text(run.response_file, "Y ");  // yes, create the library
}

void write_response_entry(RunState& run, const Field<kFileNameFieldWidth>& object_file_name) {
  run.records.write_text(run.response_file, " &");  // the list goes on
  run.records.end_line(run.response_file);
  run.records.write_text(run.response_file, "+");
  run.records.write_text(run.response_file, view(object_file_name));
}

void end_response_file(RunState& run) {
  run.records.end_line(run.response_file);
  // Empty answers to the questions the library manager has left.
  run.records.end_line(run.response_file);
  run.records.end_line(run.response_file);
}

}  // namespace unitsplit
