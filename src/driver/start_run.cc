#include "driver/start_run.h"

#include <cstring>

#include "output/response_file.h"
#include "records/messages.h"

namespace unitsplit {

namespace {

constexpr int kWidth = static_cast<int>(kSourceNameWidth);

void take_argument(RunState& run, const char* argument) {
  std::string_view text(argument, strnlen(argument, kSourceNameWidth));
  assign(run.source_name, text);
  run.name_first = 1;
  run.name_last = static_cast<int>(text.size());
}

// The name is the first blank-delimited word of the typed line.
void take_typed_name(RunState& run) {
  run.records.show(msg_prompt());
  run.records.read_console_line(run.source_name);
  int first = 1;
  while (first <= kWidth && run.source_name[first - 1] == kBlank) ++first;
  if (first > kWidth) run.records.stop_run(stop_blank_name);
  int last = first;
  while (last < kWidth && run.source_name[last] != kBlank) ++last;
  run.name_first = first;
  run.name_last = last;
}

}  // namespace

std::string_view source_file_name(const RunState& run) {
  return view(run.source_name).substr(run.name_first - 1, run.name_last - run.name_first + 1);
}

Field<kSourceNameWidth> make_library_name(std::string_view file_name) {
  std::string_view base = file_name.substr(0, file_name.find('.'));
  Field<kSourceNameWidth> library = blank_field<kSourceNameWidth>();
  // The base and ".LIB", cut together at the field's end.
  char joined[kSourceNameWidth + 4];
  std::memcpy(joined, base.data(), base.size());
  std::memcpy(joined + base.size(), ".LIB", 4);
  assign(library, std::string_view(joined, base.size() + 4));
  return library;
}

void start_run(RunState& run, int argc, const char* const* argv) {
  if (argc >= 2) {
    take_argument(run, argv[1]);
  } else {
    take_typed_name(run);
  }
  // A missing file is asked for again, without a word, until one exists.
  while (!run.records.file_exists(source_file_name(run))) take_typed_name(run);

  run.records.open_for_reading(source_file_name(run));
  run.records.open_for_writing(run.response_file, "LIB.CMD");
  run.library_name = make_library_name(source_file_name(run));
  write_response_header(run, run.library_name);
}

}  // namespace unitsplit
