#include "driver/splitter.h"

#include "analysis/line_text.h"
#include "analysis/unit_nesting.h"
#include "catalogue/messages.h"

namespace unitsplit {

// The ended unit's file is complete as it stands: the held lines are not
// written anywhere once the run stops.
std::optional<RunEnd> Splitter::check_room() {
  if (!held_.full() || rules_.start_waits()) return std::nullopt;
  close_ended_unit();
  tell_end(SplitEnd::TooManyLeading);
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
  if (verdict.note != LineNote::None) [[unlikely]]
    note_line(line, verdict.note);
  switch (state_) {
    case SplitState::UnitOpen:
      if (unit_written_) [[likely]] {
        write_line(line);
        counters_.unit_lines += 1;
      }
      break;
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

// The units before the line are whole; the open one is not, and its file
// goes like any unfinished unit's, though it is counted as far as it was
// read: nothing after the line could be split right.
RunEnd Splitter::stop_too_deep() {
  close_ended_unit();
  if (state_ == SplitState::UnitOpen && unit_written_) abandon_unit();
  state_ = SplitState::Collecting;
  tell_end(SplitEnd::TooDeep);
  return RunEnd::TooDeep;
}

void Splitter::tell_end(SplitEnd end) {
  SplitSummary summary;
  summary.end = end;
  summary.lines_read = counters_.lines_read;
  summary.units_written = counters_.units_written;
  summary.limit = end == SplitEnd::TooDeep ? static_cast<std::int64_t>(kNestingDepth) : kMaxHeldLines;
  summary.conflicting = findings_.conflicting.view();
  summary.line = counters_.lines_read;
  listener_.split_ended(summary);
}

void Splitter::hold(std::string_view line, bool joins_ended_unit) {
  if (exact_)
    held_.add_exact(line);
  else
    held_.add(line.substr(0, trimmed_length(line)));
  if (joins_ended_unit) ended_unit_lines_ = held_.mark();
}

std::optional<RunEnd> Splitter::take_lines_in_bulk(SourceFile& source) {
  if (state_ == SplitState::Collecting) return std::nullopt;
  if (exact_) return take_unit_lines(source);
  if (!unit_written_) return std::nullopt;
  const std::int64_t copied = rules_.copy_unit_records(source, units_.file());
  counters_.lines_read += copied;
  counters_.unit_lines += copied;
  return std::nullopt;
}

// In exact mode the unit's bytes are the source's: the lines that change
// nothing are written as the span of the block they fill, not line by line.
std::optional<RunEnd> Splitter::take_unit_lines(SourceFile& source) {
  const std::string_view bytes = source.untaken();
  UnitLines taken;
  rules_.take_unit_lines(bytes, taken);
  const bool decided = !taken.decided.empty();
  source.take_whole_lines(taken.bytes + taken.decided.size(), taken.lines + (decided ? 1 : 0));
  counters_.lines_read += taken.lines;
  if (unit_written_) {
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
  const LineVerdict last = rules_.take_end_of_input();
  if (last.starts_unit && state_ == SplitState::Collecting) {
    // The held lines are the unit's that waited for its name.
    if (auto end = start_unit(last)) return *end;
  }
  if (ended_unit_open_) {
    // The lines after the last unit's END are the end of its file.
    ended_unit_lines_ = held_.mark();
    settle_ended_unit();
  } else if (state_ == SplitState::UnitOpen && unit_written_) {
    // The source ends the unit: its file is whole as it stands.
    findings_.last_unit_unended = true;
    close_unit();
  }
  tell_end(SplitEnd::Whole);
  return RunEnd::EndOfInput;
}

std::optional<RunEnd> Splitter::start_unit(const LineVerdict& verdict) {
  const std::string_view name = verdict.name.view();
  settle_ended_unit();
  findings_.units_found += 1;
  unit_written_ = listener_.admits(name);
  if (!unit_written_) {
    // The unit and the lines that lead it are read and go nowhere, and it
    // is neither numbered nor listed.
    held_.clear();
    listener_.unit_passed_over();
    state_ = SplitState::UnitOpen;
    return std::nullopt;
  }
  const std::optional<UnitFileName> file_name = units_.open(rules_, name);
  if (!file_name) {
    findings_.conflicting = make_whole_name(name);
    tell_end(SplitEnd::TooManyConflicts);
    return RunEnd::TooManyConflicts;
  }
  note_file(name, *file_name);
  state_ = SplitState::UnitOpen;
  counters_.units_written += 1;
  unit_first_line_ = counters_.lines_read - held_.held_count() + 1;
  UnitStart unit;
  unit.number = counters_.units_written;
  unit.kind = verdict.kind;
  unit.role = verdict.role;
  unit.name = name;
  unit.file = *file_name;
  unit.object = rules_.object_name(name, *file_name);
  unit.first_line = unit_first_line_;
  listener_.unit_started(unit);
  counters_.unit_lines += held_.held_count();
  held_.write_to(units_.file());
  return std::nullopt;
}

// The line just read (counters_.lines_read), for the hints. A later END
// counts for the first unit written that has one.
void Splitter::note_line(std::string_view line, LineNote note) {
  const std::int64_t number = counters_.lines_read;
  switch (note) {
    case LineNote::LaterEnd:
      if (findings_.later_end.count == 0 && state_ == SplitState::UnitOpen && unit_written_) {
        findings_.later_end.see(number, line);
        findings_.later_end_unit = findings_.units_found;
        findings_.later_end_file = findings_.last_file;
      } else if (findings_.later_end_unit == findings_.units_found && state_ == SplitState::UnitOpen) {
        findings_.later_end.count += 1;
      }
      break;
    case LineNote::FreeFormOnly: findings_.free_form.see(number, line); break;
    case LineNote::FreeFormOnlyBefore: rules_.see_noted_lines(number, findings_.free_form); break;
    case LineNote::DefineBeforeUnits: findings_.define.see(number, line); break;
    case LineNote::None: break;
  }
}

void Splitter::note_file(std::string_view name, const UnitFileName& file_name) {
  findings_.last_unit = make_whole_name(name);
  findings_.last_file = file_name;
  if (!units_.displaced()) return;
  if (findings_.units_numbered == 0) findings_.first_numbered = file_name;
  findings_.units_numbered += 1;
}

void Splitter::end_unit() {
  if (state_ == SplitState::UnitOpen && unit_written_) {
    if (exact_) {
      ended_unit_open_ = true;
      ended_unit_lines_ = held_.mark();
    } else {
      close_unit();
    }
  }
  listener_.statements_ended();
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

void Splitter::abandon_unit() {
  units_.abandon();
  listener_.unit_abandoned(take_open_unit());
}

// The listener hears of a unit's end once its file is whole: a run that
// fails while the file is open removes it.
void Splitter::close_unit() {
  units_.close();
  listener_.unit_closed(take_open_unit());
}

UnitClose Splitter::take_open_unit() {
  UnitClose unit;
  unit.lines = counters_.unit_lines;
  unit.last_line = unit_first_line_ + counters_.unit_lines - 1;
  counters_.unit_lines = 0;
  return unit;
}

}  // namespace unitsplit
