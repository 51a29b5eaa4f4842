// The signals that ask a run to end: SIGINT, SIGTERM and SIGHUP. They are
// held back while the run works and let in only while it waits for a slow
// source or the console, in the same call that waits: so a signal is never
// lost between a look at the note and a wait that would then not end. The
// handler only notes the signal; the wait ends, and the run ends as after a
// failure.
#pragma once

#include <string_view>

namespace unitsplit {

// Installs the handler, without restarting interrupted calls, and holds the
// signals back outside the waits. A signal ignored at the start (as under
// nohup) is left ignored.
void watch_termination_signals();

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT): 0 then, or
// -EINTR when a signal that asks the run to end came during the wait (or,
// for input, had come before it, also while the run worked on a source that
// never keeps it waiting). Without watch_termination_signals it only waits.
int wait_for_descriptor(int fd, short events);

// Lets in a signal that came while it was held back, so that it is noted.
void take_held_signal();

// The signal that came, or 0.
int pending_signal();

// The signal's name, such as "SIGTERM".
std::string_view signal_name(int signal);

// Ends the process by the signal that came, with its default action, so
// that the caller sees the run was interrupted; also one still held back.
// Returns when none came.
void raise_pending_signal();

}  // namespace unitsplit
