/*
 * Maps each RunEnd to its stop text and its exit status, which end_run uses to close a run. Both
 * switches name every end and have no default, so a compiler can warn when a new one is not
 * handled.
 */
#include "driver/run_end.h"

#include "catalogue/messages.h"

namespace unitsplit {

std::optional<std::string_view> stop_text(RunEnd end) {
  switch (end) {
    case RunEnd::EndOfInput: return stop_end_of_file;
    case RunEnd::BlankName: return stop_blank_name;
    case RunEnd::NoSource:
    case RunEnd::TooManyLeading:
    case RunEnd::TooManyConflicts:
    case RunEnd::TooDeep:
    case RunEnd::Interrupted: break;
  }
  return std::nullopt;
}

ExitStatus exit_status(RunEnd end) {
  switch (end) {
    case RunEnd::EndOfInput:
    case RunEnd::BlankName: return ExitStatus::Split;
    case RunEnd::TooManyLeading:
    case RunEnd::TooManyConflicts:
    case RunEnd::TooDeep: return ExitStatus::Incomplete;
    case RunEnd::NoSource:
    case RunEnd::Interrupted: break;
  }
  // NoSource and Interrupted land here, as would a value outside the enum.
  return ExitStatus::Failure;
}

}  // namespace unitsplit
