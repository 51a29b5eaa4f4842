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

  // Runs `body`; 0 when it returns, 1 when a failure ends it.
  template <typename Body>
  int status_of(Body body) {
    return exit_code(guarded(console, files, [&] {
      body();
      return ExitStatus::Split;
    }));
  }

  Console console;
  Files files;
};

}  // namespace unitsplit
