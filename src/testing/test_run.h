// For tests: the console and files of a run over a TestConsole, and the exit
// status of a piece of a run, the way the run itself ends it.
#pragma once

#include "records/console.h"
#include "records/files.h"
#include "records/stop.h"
#include "testing/test_console.h"

namespace unitsplit {

struct TestRun {
  explicit TestRun(TestConsole& test) : console(test.fs, test.descriptors), files(test.fs) {}

  // Runs `body`; 0 when it returns, kFailureStatus when a failure ends it.
  template <typename Body>
  int status_of(Body body) {
    return guarded(console, files, [&] {
      body();
      return 0;
    });
  }

  Console console;
  Files files;
};

}  // namespace unitsplit
