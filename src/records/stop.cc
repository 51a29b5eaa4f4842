#include "records/stop.h"

#include <cstring>

#include "records/signals.h"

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

// What the failed or stopped run undid, so that nobody looks for a file that
// is gone or trusts one that was not replaced.
void report_undone(Console& console, const Files::Undone& undone) {
  if (!undone.removed.empty()) console.write_error(msg_removed_unfinished(undone.removed.view()).view());
  if (!undone.not_removed.empty()) {
    console.write_error(
        msg_cannot_remove_unfinished(undone.not_removed.view(), std::strerror(undone.remove_error)).view());
  }
  for (const FileName& name : undone.left_alone) {
    if (!name.empty()) console.write_error(msg_left_as_it_was(name.view()).view());
  }
  if (undone.left_behind_error != 0) {
    console.write_error(msg_temporary_left(undone.left_behind.data(), std::strerror(undone.left_behind_error)).view());
  }
}

namespace {

// What the console has so far goes first, its pending line ended, so that
// the report stands on a line of its own after it;
// then every file is closed quietly, and what that undid is told.
void report(Console& console, Files& files, const ErrorMessage& message) {
  if (console.line_pending()) console.write_raw("\r\n");
  console.flush_quietly();
  console.write_error(message.view());
  files.close_all_quietly();
  report_undone(console, files.undone());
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
