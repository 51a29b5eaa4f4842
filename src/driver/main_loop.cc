#include "driver/main_loop.h"

#include "analysis/line_class.h"
#include "analysis/statement_image.h"
#include "analysis/unit_name.h"
#include "output/response_file.h"
#include "output/unit_output.h"
#include "records/messages.h"

namespace unitsplit {

namespace {

// While a unit is open every line goes straight to its file; an END
// statement closes it.
void continue_unit(RunState& run, bool initial) {
  write_unit_line(run, run.buffer.slot(1));
  run.counters.unit_lines += 1;
  run.buffer.held_count = 0;
  if (!initial || !is_end_card(run.card)) return;
  run.records.close_file(run.unit_file);
  run.records.show(msg_unit_lines(run.counters.unit_lines));
  run.counters.unit_lines = 0;
  run.state = SplitState::Collecting;
}

void take_line(RunState& run) {
  run.card = make_card_image(run.buffer.slot(run.buffer.held_count));
  bool initial = classify_line(run.card) == LineClass::Initial;
  if (run.state == SplitState::UnitOpen) {
    continue_unit(run, initial);
  } else if (initial) {
    // The first statement while collecting starts the next unit; the lines
    // held so far lead it. Only this line needs its statement image built:
    // inside a unit the END test reads the card itself.
    start_unit_output(run, name_unit(make_statement_image(run.card)));
  }
}

[[noreturn]] void end_of_input(RunState& run) {
  // A unit without END is complete as it stands; lines held after the last
  // unit belong to none and are dropped.
  if (run.state == SplitState::UnitOpen) run.records.show(msg_unit_lines(run.counters.unit_lines));
  run.records.show(msg_summary(run.counters.lines_read, run.counters.units_written));
  end_response_file(run);
  run.records.stop_run(stop_end_of_file);
}

}  // namespace

void run_main_loop(RunState& run) {
  run.counters = RunCounters{};
  run.buffer.held_count = 0;
  run.state = SplitState::Collecting;
  for (;;) {
    if (run.buffer.held_count == kLineBufferSlots) {
      run.records.show(msg_too_many_leading(kLineBufferSlots));
      run.records.stop_run(std::nullopt);
    }
    if (!run.records.read_source_line(run.buffer.slot(run.buffer.held_count + 1))) end_of_input(run);
    run.buffer.held_count += 1;
    run.counters.lines_read += 1;
    take_line(run);
  }
}

}  // namespace unitsplit
