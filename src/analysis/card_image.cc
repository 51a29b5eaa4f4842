#include "analysis/card_image.h"

namespace unitsplit {

namespace {

constexpr char kTab = '\t';
using card_columns::kLabelWidth;
using card_columns::kStatementWidth;

}  // namespace

// A TAB in the label field ends it: the rest of the label field is blank and
// the text after the TAB starts in column 7. Only that first TAB is special;
// any other TAB is just a character of the card.
CardImage make_card_image(const SourceLine& line) {
  CardImage card = blank_field<kCardWidth>();
  std::size_t skipped = kLabelWidth;  // source columns before the statement
  for (std::size_t i = 0; i < kLabelWidth; ++i) {
    if (line[i] == kTab) {
      skipped = i + 1;
      break;
    }
    card[i] = line[i];
  }
  for (std::size_t i = 0; i < kStatementWidth; ++i) card[kLabelWidth + i] = line[skipped + i];
  return card;
}

}  // namespace unitsplit
