#include "driver/splitter.h"

#include "analysis/line_class.h"
#include "analysis/line_text.h"
#include "analysis/statement_image.h"
#include "output/unit_file_name.h"
#include "records/interrupt.h"
#include "records/messages.h"

namespace unitsplit {

std::optional<RunEnd> Splitter::check_room() {
  if (!buffer_.full()) return std::nullopt;
  console_.show(msg_too_many_leading(kLineBufferSlots));
  return RunEnd::TooManyLeading;
}

std::optional<RunEnd> Splitter::take_line() {
  buffer_.held_count += 1;
  counters_.lines_read += 1;
  const CardImage card = make_card_image(buffer_.slot(buffer_.held_count));
  const bool initial = classify_line(card) == LineClass::Initial;
  if (state_ == SplitState::UnitOpen) {
    continue_unit(card, initial);
  } else if (state_ == SplitState::UnitSkipped) {
    skip_unit_line(card, initial);
  } else if (initial) {
    // The first statement while collecting starts the next unit; the lines
    // held so far lead it. Only this line needs its statement image built:
    // inside a unit the END test reads the card itself.
    return start_unit(name_unit(make_statement_image(card)));
  }
  return std::nullopt;
}

RunEnd finish_split(Console& console, ResponseFile& response, SplitState state, const RunCounters& counters) {
  if (state == SplitState::UnitOpen) console.show(msg_unit_lines(counters.unit_lines));
  console.show(msg_summary(counters.lines_read, counters.units_written));
  response.finish();
  return RunEnd::EndOfInput;
}

// Lines held after the last unit belong to none and are dropped.
RunEnd Splitter::finish() { return finish_split(console_, response_, state_, counters_); }

std::optional<RunEnd> Splitter::start_unit(const UnitName& name) {
  if (selection_ != nullptr && !selection_->wants(trimmed_view(name))) {
    // Not asked for: the unit and the lines that lead it are read and go
    // nowhere, and it is neither numbered nor listed.
    buffer_.held_count = 0;
    state_ = SplitState::UnitSkipped;
    return std::nullopt;
  }
  const std::optional<UnitFileName> file_name = units_.open(name);
  if (!file_name) {
    console_.show(msg_too_many_conflicts(view(unit_file_name(name, 0)), name_length(name)));
    return RunEnd::TooManyConflicts;
  }
  state_ = SplitState::UnitOpen;
  counters_.units_written += 1;
  console_.show(msg_writing(counters_.units_written, view(*file_name)));
  write_held_lines();
  response_.add_object(object_file_name(name));
  return std::nullopt;
}

// While a unit is open each line is read into slot 1 and goes straight to
// its file; an END statement closes it.
void Splitter::continue_unit(const CardImage& card, bool initial) {
  units_.write_line(buffer_.slot(1));
  counters_.unit_lines += 1;
  buffer_.held_count = 0;
  if (initial && is_end_card(card)) end_unit();
}

void Splitter::end_unit() {
  units_.close();
  console_.show(msg_unit_lines(counters_.unit_lines));
  counters_.unit_lines = 0;
  state_ = SplitState::Collecting;
}

void Splitter::skip_unit_line(const CardImage& card, bool initial) {
  buffer_.held_count = 0;
  if (initial && is_end_card(card)) state_ = SplitState::Collecting;
}

// Each line is what continue_unit (or skip_unit_line) makes of it, from its
// text in place.
void Splitter::take_lines_in_place(Files& files) {
  if (state_ == SplitState::Collecting) return;
  const bool written = state_ == SplitState::UnitOpen;
  RecordInPlace line;
  while (pending_signal() == 0 && files.read_source_line_in_place(line)) {
    counters_.lines_read += 1;
    if (written) {
      counters_.unit_lines += 1;
      units_.write_line_in_place(line.text);
    }
    if (may_be_end_line(line.text) && classify_text(line.text) == LineClass::Initial && is_end_text(line.text)) {
      if (written) end_unit();
      state_ = SplitState::Collecting;
      return;
    }
  }
}

void Splitter::write_held_lines() {
  for (std::int64_t slot = 1; slot <= buffer_.held_count; ++slot) units_.write_line(buffer_.slot(slot));
  counters_.unit_lines += buffer_.held_count;
  buffer_.held_count = 0;
}

}  // namespace unitsplit
