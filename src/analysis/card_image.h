// The card image of a source line: label field 1-5, continuation column 6,
// statement field 7-72, after the TAB rule of columns 1 to 6.
#pragma once

#include "analysis/card_columns.h"
#include "records/field.h"

namespace unitsplit {

constexpr std::size_t kCardWidth = card_columns::kStatementEnd;
using CardImage = Field<kCardWidth>;

CardImage make_card_image(const SourceLine& line);

}  // namespace unitsplit
