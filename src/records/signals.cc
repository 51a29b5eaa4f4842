#include "records/signals.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <csignal>

namespace unitsplit {

namespace {

volatile std::sig_atomic_t g_signal = 0;

// The mask the process started with: the one a wait lets the signals in by.
sigset_t g_wait_mask;
bool g_watching = false;

extern "C" void note_signal(int signal) {
  if (g_signal == 0) g_signal = signal;
}

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

// A signal ignored when the run starts (nohup, a shell's background job)
// stays ignored: whoever started the run asked that it not end by it.
bool ignored_at_start(int signal) {
  struct sigaction now {};
  return ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

}  // namespace

void watch_termination_signals() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait returns EINTR
  sigset_t watched;
  sigemptyset(&watched);
  for (int signal : kWatched) {
    if (ignored_at_start(signal)) continue;
    sigaddset(&watched, signal);
    ::sigaction(signal, &action, nullptr);
  }
  ::sigprocmask(SIG_BLOCK, &watched, &g_wait_mask);
  g_watching = true;
}

int wait_for_descriptor(int fd, short events) {
  // Once a signal has ended the run no input is waited for; the report of
  // it must still be written.
  if (g_signal != 0 && (events & POLLIN) != 0) return -EINTR;
  pollfd want{fd, events, 0};
  for (;;) {
    // The signals are let in for the wait only, atomically with it.
    const int rc = ::ppoll(&want, 1, nullptr, g_watching ? &g_wait_mask : nullptr);
    if (rc >= 0) {
      // Ready, or an error that the call itself will tell. Ready at once,
      // as a regular file always is, the wait let no signal in: one held
      // back since is let in now, or it would wait for the end of the source.
      take_held_signal();
      return g_signal != 0 && (events & POLLIN) != 0 ? -EINTR : 0;
    }
    if (errno != EINTR) return 0;
    if (g_signal != 0) return -EINTR;
  }
}

void take_held_signal() {
  if (!g_watching || g_signal != 0) return;
  const timespec now{0, 0};
  ::ppoll(nullptr, 0, &now, &g_wait_mask);
}

int pending_signal() { return g_signal; }

std::string_view signal_name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
  }
  return "a signal";
}

void raise_pending_signal() {
  take_held_signal();
  int signal = g_signal;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

}  // namespace unitsplit
