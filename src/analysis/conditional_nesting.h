// The preprocessor's conditionals (#if, #ifdef, #ifndef ... #elif, #else
// ... #endif) across a source, followed so that a unit's file keeps the end
// of a conditional the unit is inside, and so that a conditional around more
// than one unit can be told.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unitsplit {

// The conditionals whose first lines are kept; deeper ones are counted all
// the same.
constexpr std::size_t kConditionalLines = 256;

class ConditionalNesting {
 public:
  // The next line's text, without its line end; lines count from 1. True
  // when the line is taken after a unit ended and before the next started,
  // and closes or continues (#endif, #else, #elif) a conditional that was
  // open when that unit ended.
  bool take_line(std::string_view text) {
    lines_ += 1;
    // Only a line that begins with "#" is a directive.
    if (text.empty() || text[0] != '#') [[likely]]
      return false;
    return take_directive(text);
  }
  // The same for `count` lines none of which begins with "#".
  void take_plain_lines(std::int64_t count) { lines_ += count; }
  // The unit ended on the last line taken: the conditionals open now are
  // the ones it is inside.
  void unit_ended();
  // A unit started on the last line taken. A conditional open since before
  // the last unit ended wraps that unit and this one.
  void unit_started();

  int depth() const { return depth_; }
  // The lines taken so far.
  std::int64_t lines() const { return lines_; }
  // The conditionals found around more than one unit, and the line of the
  // #if, #ifdef or #ifndef that opens the first of them (0 when none was,
  // or when it lay deeper than kConditionalLines).
  std::int64_t wrapping_count() const { return wrapping_count_; }
  std::int64_t first_wrapping_line() const { return first_wrapping_line_; }

 private:
  struct Frame {
    std::int64_t line = 0;
    bool wraps = false;  // already counted as wrapping units
  };

  bool take_directive(std::string_view line);
  void open(std::int64_t line);
  void close();

  std::array<Frame, kConditionalLines> frames_{};
  int depth_ = 0;
  std::int64_t lines_ = 0;
  // Between a unit's end and the next start: the conditionals still open of
  // those the ended unit is inside, the outermost `enclosing_`.
  bool after_end_ = false;
  int enclosing_ = 0;
  std::int64_t wrapping_count_ = 0;
  std::int64_t first_wrapping_line_ = 0;
};

}  // namespace unitsplit
