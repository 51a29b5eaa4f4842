#include "driver/splitter.h"

#include "records/messages.h"

namespace unitsplit {

std::optional<RunEnd> Splitter::check_room() {
  if (!held_.full()) return std::nullopt;
  console_.show(msg_too_many_leading(kMaxHeldLines));
  return RunEnd::TooManyLeading;
}

// While a unit is open each line goes straight to its file; while collecting
// it is held, and the line that starts a unit is written with the lines held
// before it.
std::optional<RunEnd> Splitter::take_line(std::string_view text) {
  counters_.lines_read += 1;
  const LineVerdict verdict = rules_.take_line(text);
  switch (state_) {
    case SplitState::UnitOpen:
      units_.write_line(text);
      counters_.unit_lines += 1;
      break;
    case SplitState::UnitSkipped: break;
    case SplitState::Collecting:
      held_.add(text.substr(0, trimmed_length(text)));
      if (verdict.starts_unit) {
        if (auto end = start_unit(verdict)) return end;
      }
      break;
  }
  if (verdict.ends_unit) end_unit();
  return std::nullopt;
}

RunEnd Splitter::finish() {
  if (state_ == SplitState::UnitOpen) {
    // The source ends the unit: its file is whole as it stands.
    units_.mark_whole();
    console_.show(msg_unit_lines(counters_.unit_lines));
    findings_.last_unit_unended = true;
  }
  console_.show(msg_summary(counters_.lines_read, counters_.units_written));
  response_.finish();
  return RunEnd::EndOfInput;
}

std::optional<RunEnd> Splitter::start_unit(const LineVerdict& verdict) {
  const std::string_view name = verdict.name.view();
  findings_.units_found += 1;
  if (selection_ != nullptr && !selection_->wants(name)) {
    // Not asked for: the unit and the lines that lead it are read and go
    // nowhere, and it is neither numbered nor listed.
    held_.clear();
    if (makefile_ != nullptr) makefile_->unit_skipped();
    state_ = SplitState::UnitSkipped;
    return std::nullopt;
  }
  const std::optional<UnitFileName> file_name = units_.open(rules_, name);
  if (!file_name) {
    findings_.conflicting = make_whole_name(name);
    console_.show(msg_too_many_conflicts(name));
    return RunEnd::TooManyConflicts;
  }
  note_file(name, *file_name);
  state_ = SplitState::UnitOpen;
  counters_.units_written += 1;
  console_.show(msg_writing(counters_.units_written, file_name->view()));
  counters_.unit_lines += held_.held_count();
  held_.write_to(units_.file());
  response_.add_object(object_file_name(name).view());
  if (makefile_ != nullptr) makefile_->unit_started(file_name->view(), verdict.role);
  return std::nullopt;
}

void Splitter::note_file(std::string_view name, const UnitFileName& file_name) {
  findings_.last_unit = make_whole_name(name);
  findings_.last_file = file_name;
  if (!units_.displaced()) return;
  if (findings_.units_numbered == 0) findings_.first_numbered = file_name;
  findings_.units_numbered += 1;
}

void Splitter::end_unit() {
  if (state_ == SplitState::UnitOpen) {
    units_.close();
    console_.show(msg_unit_lines(counters_.unit_lines));
    counters_.unit_lines = 0;
  }
  if (makefile_ != nullptr) makefile_->unit_ended();
  state_ = SplitState::Collecting;
}

}  // namespace unitsplit
