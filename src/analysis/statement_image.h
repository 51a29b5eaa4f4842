// The statement field of an initial line squeezed of blanks and upper-cased,
// so that keywords match however the statement was spaced or cased: what
// the card rules name a unit by, from the line that starts it.
#pragma once

#include "analysis/card_image.h"

namespace unitsplit {

struct StatementImage {
  Field<kCardWidth> text;  // columns 1-6 blank, the squeezed statement from 7
  int statement_end;       // column of the last character placed; 6 when none
};

StatementImage make_statement_image(const CardImage& card);

}  // namespace unitsplit
