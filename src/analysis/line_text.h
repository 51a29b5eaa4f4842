// The questions the split asks of a line, answered from its text where it
// lies, without the blank fill to 128 columns and without a card image: for
// the millions of lines of a unit, which go straight to its file.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/card_columns.h"
#include "analysis/line_class.h"
#include "vector/line_masks.h"

namespace unitsplit {

// `text` is a line as read, at most 128 characters, without its blank fill:
// the columns past its end are blank. Each answer is the one the card image
// of the blank-filled line gives (make_card_image: a TAB in columns 1 to 6
// ends the label field, and the text after it starts in column 7).

// The line's class, from the card's columns 1 to 7.
LineClass classify_text(std::string_view text);

// A first look at columns 1 to 7 that rules out nearly every line that is no
// END statement, from its first bytes and with a few tests: false only when
// the line is none, so that the full tests are asked of few lines. 16 bytes
// can be read from text.data(), past the text too (a line as the card rules
// read it); the test reads the first 7.
inline bool may_be_end_line(std::string_view text) {
  // Without a TAB in the label columns column 7 begins the statement: an
  // END statement has its E there, and a line whose column 7 is blank (or
  // past its end) is no initial line.
  constexpr std::size_t kLabelWidth = card_columns::kLabelWidth;
  static_assert(kLabelWidth == 6, "the masks below are of six label bits and column 7");
  const unsigned label = text.size() >= kLabelWidth ? 0x3F : (1u << text.size()) - 1;
  const unsigned column_7 = text.size() > kLabelWidth ? 0x40 : 0;
  // One bit a byte: the TABs, and the E's in either case. (Sixteen bytes
  // compared at once took as long: the few compares here are not what a
  // line costs.)
  unsigned tabs = 0;
  for (std::size_t i = 0; i < kLabelWidth; ++i) tabs |= static_cast<unsigned>(text.data()[i] == '\t') << i;
  const unsigned es = static_cast<unsigned>((text.data()[kLabelWidth] | 0x20) == 'e') << kLabelWidth;
  return ((tabs & label) | (es & column_7)) != 0;
}

// The bytes the first look reads, for a pass over many lines at once: it is
// false for every line without an E (either case) in column 7 or a TAB in
// the label columns.
constexpr StopLook kEndLineLook{
    .letter = 'e', .other = '\t', .column = static_cast<unsigned>(card_columns::kLabelWidth + 1)};

// Whether the line ends an open unit: an initial line whose statement, the
// card's columns 7 to 72 without their blanks and with a to z raised, is
// exactly END; looked at closely only where the first look leaves it open.
// 16 bytes can be read from text.data(), as for may_be_end_line.
bool is_end_line(std::string_view text);
inline bool ends_unit(std::string_view text) { return may_be_end_line(text) && is_end_line(text); }

}  // namespace unitsplit
