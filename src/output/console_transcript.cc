/*
 * Turns each event of a split into a catalogue message and shows it on the console at once;
 * nothing is kept between calls, so the console's order is the order of the events.
 */
#include "output/console_transcript.h"

#include "catalogue/messages.h"

namespace unitsplit {

void ConsoleTranscript::unit_started(const UnitStart& unit) {
  console_.show(msg_writing(unit.number, unit.file.view()));
}

void ConsoleTranscript::unit_closed(const UnitClose& unit) { console_.show(msg_unit_lines(unit.lines)); }

void ConsoleTranscript::split_ended(const SplitSummary& summary) {
  // The limit field serves both TooManyLeading and TooDeep; conflicting is read for
  // TooManyConflicts alone.
  switch (summary.end) {
    case SplitEnd::Whole: console_.show(msg_summary(summary.lines_read, summary.units_written)); return;
    case SplitEnd::TooManyLeading: console_.show(msg_too_many_leading(summary.limit)); return;
    case SplitEnd::TooManyConflicts: console_.show(msg_too_many_conflicts(summary.conflicting)); return;
    case SplitEnd::TooDeep: console_.show(msg_nesting_too_deep(summary.limit, summary.line)); return;
  }
}

}  // namespace unitsplit
