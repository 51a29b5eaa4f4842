#include <fcntl.h>

#include <csignal>

#include "driver/run.h"

int main(int argc, char** argv) {
  // A closed pipe on standard output is a write failure to report, not a
  // signal that ends the run with its files half written.
  std::signal(SIGPIPE, SIG_IGN);
  unitsplit::RealFileSystem fs(AT_FDCWD);
  return unitsplit::run_unitsplit(argc, argv, fs);
}
