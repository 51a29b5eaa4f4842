#include "driver/splitter.h"

#include "analysis/line_text.h"
#include "analysis/unit_nesting.h"
#include "catalogue/messages.h"

namespace unitsplit {

// The ended unit's file is complete as it stands: the held lines are not
// written anywhere once the run stops.
std::optional<RunEnd> Splitter::check_room() {
  if (!held_.full()) return std::nullopt;
  close_ended_unit();
  console_.show(msg_too_many_leading(kMaxHeldLines));
  return RunEnd::TooManyLeading;
}

// While a unit is open each line goes straight to its file; while collecting
// it is held, and the line that starts a unit is written with the lines held
// before it.
std::optional<RunEnd> Splitter::take_line(std::string_view line) {
  counters_.lines_read += 1;
  return follow(line, rules_.take_line(line));
}

std::optional<RunEnd> Splitter::follow(std::string_view line, const LineVerdict& verdict) {
  if (verdict.too_deep) [[unlikely]]
    return stop_too_deep();
  switch (state_) {
    case SplitState::UnitOpen:
      write_line(line);
      counters_.unit_lines += 1;
      break;
    case SplitState::UnitSkipped: break;
    case SplitState::Collecting:
      hold(line, verdict.joins_ended_unit);
      if (verdict.starts_unit) {
        if (auto end = start_unit(verdict)) return end;
      }
      break;
  }
  if (verdict.ends_unit) end_unit();
  return std::nullopt;
}

// The units before the line are whole, and the open one is counted as far
// as it goes: nothing after the line could be split right.
RunEnd Splitter::stop_too_deep() {
  close_ended_unit();
  if (state_ == SplitState::UnitOpen) close_unit();
  state_ = SplitState::Collecting;
  console_.show(msg_nesting_too_deep(static_cast<std::int64_t>(kNestingDepth), counters_.lines_read));
  return RunEnd::TooDeep;
}

void Splitter::hold(std::string_view line, bool joins_ended_unit) {
  if (exact_)
    held_.add_exact(line);
  else
    held_.add(line.substr(0, trimmed_length(line)));
  if (joins_ended_unit) ended_unit_lines_ = held_.mark();
}

void Splitter::copy_card_lines(SourceFile& source) {
  if (state_ != SplitState::UnitOpen || exact_) return;
  const auto copied = static_cast<std::int64_t>(source.copy_lines(
      units_.file(), [](std::string_view text) { return ends_unit(text); }, kEndLineLook));
  counters_.lines_read += copied;
  counters_.unit_lines += copied;
}

// In exact mode the unit's bytes are the source's: the lines that change
// nothing are written as the span of the block they fill, not line by line.
std::optional<RunEnd> Splitter::take_unit_lines(SourceFile& source) {
  if (!exact_ || state_ == SplitState::Collecting) return std::nullopt;
  const std::string_view bytes = source.untaken();
  UnitLines taken;
  rules_.take_unit_lines(bytes, taken);
  const bool decided = !taken.decided.empty();
  source.take_whole_lines(taken.bytes + taken.decided.size(), taken.lines + (decided ? 1 : 0));
  counters_.lines_read += taken.lines;
  if (state_ == SplitState::UnitOpen) {
    align_blocks(source, bytes.size());
    units_.file().write_span(bytes.substr(0, taken.bytes));
    counters_.unit_lines += taken.lines;
  }
  if (!decided) return std::nullopt;
  counters_.lines_read += 1;
  return follow(taken.decided, taken.verdict);
}

// A line that crosses a block's end is rarely as long: the span before it
// then reaches the multiple.
constexpr std::size_t kBlockOverhang = 4096;

void Splitter::align_blocks(SourceFile& source, std::size_t untaken) {
  const OutputFile& file = units_.file();
  const std::size_t piece = file.buffer_size();
  if (file.position() < SourceFile::block_size() || SourceFile::block_size() % piece != 0 ||
      !source.reads_whole_blocks())
    return;
  const std::uint64_t block_end = file.position() + untaken;
  const auto past = static_cast<std::size_t>((block_end + piece - kBlockOverhang % piece) % piece);
  if (past != 0) source.limit_next_read(piece - past);
}

RunEnd Splitter::finish() {
  if (ended_unit_open_) {
    // The lines after the last unit's END are the end of its file.
    ended_unit_lines_ = held_.mark();
    settle_ended_unit();
  } else if (state_ == SplitState::UnitOpen) {
    // The source ends the unit: its file is whole as it stands.
    findings_.last_unit_unended = true;
    close_unit();
  }
  console_.show(msg_summary(counters_.lines_read, counters_.units_written));
  response_.finish();
  return RunEnd::EndOfInput;
}

std::optional<RunEnd> Splitter::start_unit(const LineVerdict& verdict) {
  const std::string_view name = verdict.name.view();
  settle_ended_unit();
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
  open_object_ = rules_.object_name(name, *file_name);
  if (makefile_ != nullptr) makefile_->unit_started(*file_name, verdict.role);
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
    if (exact_) {
      ended_unit_open_ = true;
      ended_unit_lines_ = held_.mark();
    } else {
      close_unit();
    }
  }
  if (makefile_ != nullptr) makefile_->unit_ended();
  state_ = SplitState::Collecting;
}

// The held lines up to the last that joined the ended unit are its own: they
// go to its file, which is then complete, or nowhere when the unit was not
// written.
void Splitter::settle_ended_unit() {
  if (ended_unit_open_) {
    counters_.unit_lines += ended_unit_lines_.lines;
    held_.write_until(units_.file(), ended_unit_lines_);
    close_ended_unit();
  } else if (ended_unit_lines_.lines > 0) {
    held_.drop_until(ended_unit_lines_);
  }
  ended_unit_lines_ = LineBuffer::Mark();
}

void Splitter::close_ended_unit() {
  if (!ended_unit_open_) return;
  ended_unit_open_ = false;
  close_unit();
}

// LIB.CMD lists a unit once its file is whole: a run that fails while the
// file is open removes it, and then lists no file that is not there.
void Splitter::close_unit() {
  units_.close();
  response_.add_object(open_object_.view());
  console_.show(msg_unit_lines(counters_.unit_lines));
  counters_.unit_lines = 0;
}

}  // namespace unitsplit
