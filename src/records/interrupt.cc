/*
 * Keeps the first termination signal in a flag for the run to poll, and at the end lets that same
 * signal act on the process.
 */
#include "records/interrupt.h"

#include <signal.h>

#include <csignal>

namespace unitsplit {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void note_signal(int signal) {
  // Later signals are ignored, so the first one is reported and raised.
  if (g_signal == 0) g_signal = signal;
}

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void watch_termination_signals() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
  for (int signal : kWatched) ::sigaction(signal, &action, nullptr);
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
  int signal = g_signal;
  if (signal == 0) return;
  // With note_signal still installed, the raise would only call it again and the process would go
  // on.
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

}  // namespace unitsplit
