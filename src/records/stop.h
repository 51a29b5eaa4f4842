// The two ways a run ends: the stop routine, and the report of an input or
// output failure. Both leave every file closed with all its text written.
#pragma once

#include <optional>
#include <string_view>

#include "records/console.h"
#include "records/failure.h"
#include "records/files.h"
#include "records/messages.h"

namespace unitsplit {

constexpr int kFailureStatus = 1;

// Shows the stop text (no text: "Stop - Program terminated.") and closes
// every file. A failure in closing ends the run as any failure does.
void stop_run(Console& console, Files& files, std::optional<std::string_view> text);

// Tells the error output what failed, then closes every file quietly.
void report_failure(Console& console, Files& files, const IoFailure& failure);

// Runs `body`, which gives the exit status; a failure inside it is
// reported and gives kFailureStatus.
template <typename Body>
int guarded(Console& console, Files& files, Body body) {
  try {
    return body();
  } catch (const IoFailure& failure) {
    report_failure(console, files, failure);
    return kFailureStatus;
  }
}

}  // namespace unitsplit
