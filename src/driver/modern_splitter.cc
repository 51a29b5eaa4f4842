/*
 * Sorts source lines into unit files, one line a call, moving between three states: collecting,
 * unit open and unit skipped. The scanner's verdict on each line drives the moves. While
 * collecting, lines are held, and the line that starts a unit goes into its file behind them;
 * after that, lines are written directly until the unit ends. A returned RunEnd tells the caller
 * to stop, and nullopt to go on.
 */
#include "driver/modern_splitter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "records/messages.h"

namespace unitsplit {

namespace {

// The line as it is written: without its trailing blanks, as every record.
std::string_view without_trailing_blanks(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  return line.substr(0, n);
}

// A file name blank-filled to the console's 12 columns; a longer one is
// shown whole.
struct ShownName {
  explicit ShownName(std::string_view name) {
    std::size_t n = std::min(name.size(), kModernFileNameWidth);
    std::memcpy(text.data(), name.data(), n);
    // A name of 5 characters gets 7 blanks; one of 12 or more skips the loop.
    for (; n < kUnitFileNameWidth; ++n) text[n] = ' ';
    length = n;
  }
  std::string_view view() const { return {text.data(), length}; }

  std::array<char, kModernFileNameWidth + kUnitFileNameWidth> text{};
  std::size_t length = 0;
};

}  // namespace

std::optional<RunEnd> ModernSplitter::check_room() {
  if (held_.count() < kLineBufferSlots) return std::nullopt;
  console_.show(msg_too_many_leading(kLineBufferSlots));
  return RunEnd::TooManyLeading;
}

std::optional<RunEnd> ModernSplitter::take_line(std::string_view line) {
  counters_.lines_read += 1;
  // The scanner sees lines of a skipped unit too, since its verdict is what ends the skipping.
  const LineVerdict verdict = scanner_.take_line(line);
  const std::string_view text = without_trailing_blanks(line);
  switch (state_) {
    case SplitState::UnitOpen:
      units_.write_line(text);
      counters_.unit_lines += 1;
      break;
    case SplitState::UnitSkipped:
      break;
    case SplitState::Collecting:
      held_.add(text);
      if (verdict.starts_unit) {
        if (auto end = start_unit(verdict.name)) return end;
      }
      break;
  }
  // Comes after the switch, so that the ending line is written and counted before the file is
  // closed.
  if (verdict.ends_unit) end_unit();
  return std::nullopt;
}

RunEnd ModernSplitter::finish() { return finish_split(console_, response_, state_, counters_); }

std::optional<RunEnd> ModernSplitter::start_unit(const ModernUnitName& name) {
  if (selection_ != nullptr && !selection_->wants(name.view())) {
    // These lines lead the unwanted unit; left in place, they would go into the file of the next
    // one written.
    held_.clear();
    state_ = SplitState::UnitSkipped;
    return std::nullopt;
  }
  const std::optional<ModernFileName> file_name = units_.open_modern(name.view(), form_);
  if (!file_name) {
    const ModernFileName plain = modern_unit_file_name(name.view(), 0, form_);
    console_.show(msg_too_many_conflicts(plain.view(), name.view().size()));
    return RunEnd::TooManyConflicts;
  }
  state_ = SplitState::UnitOpen;
  counters_.units_written += 1;
  console_.show(msg_writing(counters_.units_written, ShownName(file_name->view()).view()));
  counters_.unit_lines += held_.count();
  held_.write_to(units_.file());
  response_.add_object(modern_object_file_name(name.view()).view());
  return std::nullopt;
}

void ModernSplitter::end_unit() {
  if (state_ == SplitState::UnitOpen) {
    units_.close();
    console_.show(msg_unit_lines(counters_.unit_lines));
    counters_.unit_lines = 0;
  }
  state_ = SplitState::Collecting;
}

}  // namespace unitsplit
