// The ways a run ends: the stop routine, the report of an input or output
// failure, and the report of a signal that asked the run to end. Each leaves
// every file closed with all its text written.
#pragma once

#include <optional>
#include <string_view>

#include "catalogue/exit_status.h"
#include "catalogue/messages.h"
#include "records/console.h"
#include "records/failure.h"
#include "records/files.h"

namespace unitsplit {

// What the end of a run undid (Files::undone()), on the error output.
void report_undone(Console& console, const Files::Undone& undone);

// Shows the stop text (no text: "Stop - Program terminated.") and closes
// every file. A failure in closing ends the run as any failure does.
void stop_run(Console& console, Files& files, std::optional<std::string_view> text);

// Tells the error output what failed, then closes every file quietly. A
// failure while a signal is pending is a call the signal broke off: the
// signal is reported instead.
void report_failure(Console& console, Files& files, const IoFailure& failure);

// Tells the error output which signal ended the run, then closes every file
// quietly, with what was written to it.
void report_interrupt(Console& console, Files& files, int signal);

// Runs `body`, which gives the exit status; a failure inside it is
// reported and gives ExitStatus::Failure.
template <typename Body>
ExitStatus guarded(Console& console, Files& files, Body body) {
  try {
    return body();
  } catch (const IoFailure& failure) {
    report_failure(console, files, failure);
    return ExitStatus::Failure;
  }
}

}  // namespace unitsplit
