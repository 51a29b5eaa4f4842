#include "analysis/line_class.h"

namespace unitsplit {

namespace {

constexpr bool is_comment_mark(char c) { return c == 'C' || c == 'c' || c == '*' || c == '$'; }

constexpr bool has_bang_in_label_field(const CardImage& card) {
  for (std::size_t i = 0; i < 6; ++i)
    if (card[i] == '!') return true;
  return false;
}

}  // namespace

// The order matters: a comment mark wins over everything, and a line whose
// column 7 is blank is never the start of a statement, whatever column 6 holds.
LineClass classify_line(const CardImage& card) {
  if (is_comment_mark(card[0]) || has_bang_in_label_field(card)) return LineClass::Comment;
  if (card[6] == kBlank) return LineClass::BlankColumn7;
  if (card[5] == kBlank || card[5] == '0') return LineClass::Initial;
  return LineClass::Continuation;
}

}  // namespace unitsplit
