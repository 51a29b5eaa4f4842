#include "records/stop.h"

#include "records/interrupt.h"

namespace unitsplit {

void stop_run(Console& console, Files& files, std::optional<std::string_view> text) {
  bool was_pending = console.line_pending();
  if (was_pending) console.write_raw("\r\n");
  console.write_raw(text.value_or(kPlainStopText));
  console.write_raw("\r\n");
  files.close_all();
  // The console ends with its line still pending, hence one empty line more.
  if (was_pending) console.write_raw("\r\n");
  console.flush();
}

namespace {

// What the console has so far goes first, its pending line ended, so that
// the report stands on a line of its own after it; then every file is
// closed quietly.
void report(Console& console, Files& files, const ErrorMessage& message) {
  if (console.line_pending()) console.write_raw("\r\n");
  console.flush_quietly();
  console.write_error(message.view());
  files.close_all_quietly();
}

}  // namespace

void report_failure(Console& console, Files& files, const IoFailure& failure) {
  if (int signal = pending_signal()) return report_interrupt(console, files, signal);
  report(console, files, msg_io_failure(operation_verb(failure.operation()), failure.name(), failure.reason()));
}

void report_interrupt(Console& console, Files& files, int signal) {
  report(console, files, msg_interrupted(signal_name(signal)));
}

}  // namespace unitsplit
