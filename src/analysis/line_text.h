// The questions the split asks of a line, answered from its text where it
// lies, without the blank fill to 128 columns and without a card image: for
// the millions of lines of a unit, which go straight to its file.
#pragma once

#include <string_view>

#include "analysis/line_class.h"

namespace unitsplit {

// `text` is a line as read, at most 128 characters, without its blank fill:
// the columns past its end are blank. Each answer is the one the card image
// of the blank-filled line gives.

// classify_line(make_card_image(line)).
LineClass classify_text(std::string_view text);

// is_end_card(make_card_image(line)).
bool is_end_text(std::string_view text);

// A first look at columns 1 to 7 that rules out nearly every line that is no
// END statement, with few tests: false only when the line is none, so that
// classify_text and is_end_text are asked of few lines.
bool may_be_end_line(std::string_view text);

}  // namespace unitsplit
