// How a run ended, short of a failure (which ends it through IoFailure): each
// end has its stop text and its exit status.
#pragma once

#include <optional>
#include <string_view>

#include "catalogue/exit_status.h"

namespace unitsplit {

enum class RunEnd {
  EndOfInput,        // the whole source was split
  BlankName,         // a blank name was typed at the prompt
  NoSource,          // FILE is not there, and no user is there to ask
  TooManyLeading,    // 2000 lines waited for a unit
  TooManyConflicts,  // all 1000 file names of a unit were taken
  TooDeep,           // units nested deeper than the rules follow
  Interrupted,       // SIGINT, SIGTERM or SIGHUP asked the run to end
};

// The text the stop routine shows; nothing for the limits, which have shown
// their message already and stop with the plain stop text. An interrupted
// run shows no stop text at all.
std::optional<std::string_view> stop_text(RunEnd end);

// A stop at a limit leaves the rest of the source unsplit: a script must be
// able to tell. An interrupted run is a failure, and the signal then ends
// the process.
ExitStatus exit_status(RunEnd end);

}  // namespace unitsplit
