#include "analysis/line_class.h"

namespace unitsplit {

namespace {

constexpr std::size_t kColumn7 = card_columns::kLabelWidth;
constexpr std::size_t kMarkColumn = card_columns::kContinuationColumn - 1;

constexpr bool is_comment_mark(char c) { return c == 'C' || c == 'c' || c == '*' || c == '$'; }

constexpr bool has_bang_in_label_field(const CardImage& card) {
  for (std::size_t i = 0; i < card_columns::kLabelWidth; ++i)
    if (card[i] == '!') return true;
  return false;
}

}  // namespace

// The order matters: a comment mark wins over everything, and a line whose
// column 7 is blank is never the start of a statement, whatever column 6 holds.
LineClass classify_line(const CardImage& card) {
  if (is_comment_mark(card[0]) || has_bang_in_label_field(card)) return LineClass::Comment;
  if (card[kColumn7] == kBlank) return LineClass::BlankColumn7;
  if (card[kMarkColumn] == kBlank || card[kMarkColumn] == '0') return LineClass::Initial;
  return LineClass::Continuation;
}

}  // namespace unitsplit
