// How the process tells its caller the way the run ended.
#pragma once

namespace unitsplit {

enum class ExitStatus {
  Split = 0,       // the whole source was split (or a blank name was typed;
                   // --help, --version)
  Failure = 1,     // reading or writing a file or the console failed, or a
                   // signal ended the run (which then raises it again)
  Usage = 2,       // the command line is wrong; nothing was read or written
  Incomplete = 3,  // a limit stopped the split, or an --only name matched no unit
};

constexpr int exit_code(ExitStatus status) { return static_cast<int>(status); }

}  // namespace unitsplit
