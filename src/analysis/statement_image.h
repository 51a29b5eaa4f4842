// The statement field of an initial line squeezed of blanks and upper-cased,
// so that keywords match however the statement was spaced or cased.
#pragma once

#include "analysis/card_image.h"

namespace unitsplit {

struct StatementImage {
  Field<kCardWidth> text;  // columns 1-6 blank, the squeezed statement from 7
  int statement_end;       // column of the last character placed; 6 when none
};

StatementImage make_statement_image(const CardImage& card);

// True when the squeezed statement is exactly "END".
bool is_end_statement(const StatementImage& statement);

// The same answer as is_end_statement(make_statement_image(card)), without
// building the image: almost every statement of a unit is no END, and most
// show it at their first character.
bool is_end_card(const CardImage& card);

}  // namespace unitsplit
