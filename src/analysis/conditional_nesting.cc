/*
 * Matches #if and #endif by depth to tell which conditionals were open when a unit ended.
 * unit_ended marks that depth, take_directive lowers the mark as those conditionals close, and
 * unit_started counts the innermost one left as wrapping both units.
 */
#include "analysis/conditional_nesting.h"

namespace unitsplit {

namespace {

enum class Directive { None, Opens, Continues, Closes };

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// "#", blanks, and the directive's word: "#  ifdef X" opens a conditional.
Directive directive_of(std::string_view line) {
  std::size_t i = 1;
  while (i < line.size() && is_blank(line[i])) ++i;
  // The word stops at the first byte that is no lowercase letter, so "#if(X)" opens a conditional
  // and "#IF" is no directive.
  std::size_t n = i;
  while (n < line.size() && line[n] >= 'a' && line[n] <= 'z') ++n;
  const std::string_view word = line.substr(i, n - i);
  if (word == "if" || word == "ifdef" || word == "ifndef") return Directive::Opens;
  if (word == "else" || word == "elif" || word == "elifdef" || word == "elifndef") return Directive::Continues;
  if (word == "endif") return Directive::Closes;
  return Directive::None;
}

}  // namespace

void ConditionalNesting::open(std::int64_t line) {
  // Past the array only the depth grows, which still pairs each #endif with its #if.
  if (static_cast<std::size_t>(depth_) < kConditionalLines)
    frames_[static_cast<std::size_t>(depth_)] = Frame{line, false};
  ++depth_;
}

// A stray #endif closes nothing.
void ConditionalNesting::close() {
  if (depth_ > 0) --depth_;
}

bool ConditionalNesting::take_directive(std::string_view line) {
  const Directive directive = directive_of(line);
  // Must be worked out before close() changes the depth.
  const bool encloses = after_end_ && depth_ > 0 && depth_ <= enclosing_;
  switch (directive) {
    case Directive::None: return false;
    case Directive::Opens: open(lines_); return false;
    case Directive::Continues: return encloses;
    case Directive::Closes:
      close();
      // Lowering the mark keeps a later #if at the same depth from passing as enclosing: after an
      // end at depth 2, #endif makes both 1, and a new #if at depth 2 lies above the mark.
      if (encloses) enclosing_ = depth_;
      return encloses;
  }
  return false;
}

void ConditionalNesting::unit_ended() {
  after_end_ = true;
  enclosing_ = depth_;
}

void ConditionalNesting::unit_started() {
  if (after_end_ && enclosing_ > 0) {
    // The innermost of the conditionals still open since the end.
    const std::size_t level = static_cast<std::size_t>(enclosing_ - 1);
    const bool known = level < kConditionalLines;
    // The flag counts a conditional around three units once; levels too deep for a frame have no
    // flag and count at each start.
    if (!known || !frames_[level].wraps) {
      wrapping_count_ += 1;
      if (known) frames_[level].wraps = true;
      if (wrapping_count_ == 1 && known) first_wrapping_line_ = frames_[level].line;
    }
  }
  after_end_ = false;
}

}  // namespace unitsplit
