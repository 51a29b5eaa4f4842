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

void report_failure(Console& console, Files& files, const IoFailure& failure) {
  // What the console has so far goes first, so the report follows it.
  console.flush_quietly();
  if (int signal = pending_signal()) {
    // Whatever call the signal broke off, the signal is the reason.
    console.write_error("\r\nunitsplit: interrupted by ");
    console.write_error(signal_name(signal));
  } else {
    console.write_error("\r\nunitsplit: cannot ");
    console.write_error(operation_verb(failure.operation()));
    console.write_error(" ");
    console.write_error(failure.name());
    console.write_error("\r\nunitsplit: ");
    console.write_error(failure.reason());
  }
  console.write_error("\r\n");
  files.close_all_quietly();
  if (console.line_pending()) console.write_raw("\r\n");
  console.flush_quietly();
}

}  // namespace unitsplit
