#include "driver/hints.h"

#include "analysis/source_form.h"
#include "analysis/split_rules.h"
#include "analysis/unit_file_name.h"
#include "catalogue/messages.h"

namespace unitsplit {

namespace {

// The hints of a reading by the wrong rules or in the wrong form.
void give_reading_hints(Console& console, const HintContext& run, const SplitFindings& findings) {
  // Each such END ends a unit, and so does the END that closes the file;
  // a file the input ended has one unit fewer.
  const bool cut_short = findings.last_unit_unended && findings.later_end_unit == findings.units_found;
  const std::int64_t units = findings.later_end.count + (cut_short ? 0 : 1);
  if (findings.later_end.count > 0 && units > 1) {
    console.write_error(msg_hint_later_end(findings.later_end.number, findings.later_end.text.view(), units,
                                           findings.later_end_file.view())
                            .view());
  }
  // The card rules tell a free-form name already.
  const bool named_free = run.card_decks_only && form_for_name(run.source_name) == SourceForm::Free;
  if (findings.free_form.count >= kFreeFormLinesForHint && !named_free) {
    console.write_error(msg_hint_reads_like_free_form(run.source_name, findings.free_form.number,
                                                      findings.free_form.text.view(), !run.card_decks_only)
                            .view());
  }
  if (findings.define.number > 0 && findings.units_found > 1) {
    console.write_error(msg_hint_define_before_units(findings.define.number, findings.define.text.view()).view());
  }
}

}  // namespace

void give_hints(Console& console, const HintContext& run, const SplitFindings& findings) {
  const bool whole = run.end == RunEnd::EndOfInput;
  if (whole && findings.units_found == 0) console.write_error(msg_hint_no_unit(run.source_name).view());
  if (whole && findings.last_unit_unended) {
    console.write_error(msg_hint_no_end(findings.last_unit.view(), findings.last_file.view()).view());
  }
  if (findings.units_numbered > 0) {
    console.write_error(
        msg_hint_numbered(findings.units_numbered, findings.first_numbered.view(), !run.replace).view());
  }
  // The card rules take every source for a card deck: a free-form one
  // becomes one main program or a few odd units.
  if (run.card_decks_only && form_for_name(run.source_name) == SourceForm::Free) {
    console.write_error(msg_hint_free_form(run.source_name).view());
  }
  if (findings.rules.conditionals_wrapping > 0) {
    console.write_error(
        msg_hint_conditional_wraps(findings.rules.conditionals_wrapping, findings.rules.first_wrapping_line).view());
  }
  if (findings.rules.shared_lines > 0) {
    console.write_error(msg_hint_shared_lines(findings.rules.shared_lines, findings.rules.first_shared_line).view());
  }
  // The makefile's.
  if (findings.outside_modules > 0) {
    console.write_error(msg_hint_outside_modules(findings.outside_modules, findings.outside_names).view());
  }
  if (findings.missing_includes > 0) {
    console.write_error(msg_hint_missing_includes(findings.missing_includes, findings.missing_include_names).view());
  }
  if (run.end == RunEnd::TooManyConflicts && run.reserves_device_names && is_device_name(findings.conflicting.view())) {
    console.write_error(msg_hint_device_name(findings.conflicting.view()).view());
  }
  give_reading_hints(console, run, findings);
}

}  // namespace unitsplit
