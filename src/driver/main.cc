#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "driver/run.h"
#include "records/signals.h"

namespace {

// A standard descriptor left closed by the caller would be handed to the next
// file opened, and console text would be written into LIB.CMD or a unit
// file. Each closed one is held by /dev/null opened the other way round, so
// that using it still fails as using a closed descriptor does.
bool hold_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (held != fd) return false;  // lower ones are open, so this is fd
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!hold_closed_standard_descriptors()) return 1;
  // A closed pipe on standard output is a write failure to report, not a
  // signal that ends the run with its files half written.
  std::signal(SIGPIPE, SIG_IGN);
  // Likewise a file-size limit: the write fails with EFBIG and is reported.
  std::signal(SIGXFSZ, SIG_IGN);
  unitsplit::watch_termination_signals();
  unitsplit::RealFileSystem fs(AT_FDCWD);
  int status = unitsplit::run_unitsplit(argc, argv, fs);
  // Interrupted: everything is closed and reported; now the caller learns
  // how the run ended, as from any program the signal ends.
  unitsplit::raise_pending_signal();
  return status;
}
