// The signals that ask a run to end: SIGINT, SIGTERM and SIGHUP. Their
// handler only notes the signal; the run looks at the note at every turn and
// whenever a system call was interrupted, and ends as after a failure.
#pragma once

#include <string_view>

namespace unitsplit {

// Installs the handler, without restarting interrupted calls, so that a run
// waiting on a slow source or at the prompt sees the signal at once.
void watch_termination_signals();

// The signal that came, or 0.
int pending_signal();

// The signal's name, such as "SIGTERM".
std::string_view signal_name(int signal);

// Ends the process by the signal that came, with its default action, so
// that the caller sees the run was interrupted. Returns when none came.
void raise_pending_signal();

}  // namespace unitsplit
