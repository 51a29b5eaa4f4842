// How a run ended, short of a failure: each has its stop text and its exit
// status.
#pragma once

namespace unitsplit {

enum class RunEnd {
  EndOfInput,        // the whole source was split
  BlankName,         // a blank name was typed at the prompt
  TooManyLeading,    // 2000 lines waited for a unit
  TooManyConflicts,  // all 1000 file names of a unit were taken
};

}  // namespace unitsplit
