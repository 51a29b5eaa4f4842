// The questions the split asks of a line, answered from its text where it
// lies, without the blank fill to 128 columns and without a card image: for
// the millions of lines of a unit, which go straight to its file.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// END statement, from its first 8 bytes and with a few tests: false only
// when the line is none, so that the full tests are asked of few lines.
// 8 bytes can be read from text.data(), past the text too (a line as the
// card rules read it); they are all the test reads.
inline bool may_be_end_line(std::string_view text) {
  constexpr char kTab = '\t';
  constexpr std::size_t kLabelWidth = 6;
  // Without a TAB in the label columns column 7 begins the statement: an
  // END statement has its E there, and a line whose column 7 is blank (or
  // past its end) is no initial line.
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  if constexpr (std::endian::native == std::endian::little) {
    // The label columns looked at together for a TAB: a TAB becomes a zero
    // byte, and the word has a high bit set below each zero byte (and may
    // have one above it, never without one below).
    std::uint64_t word;
    std::memcpy(&word, text.data(), sizeof word);
    const bool e_in_column_7 = text.size() > kLabelWidth && ((word >> 48 | 0x20) & 0xFF) == 'e';
    const std::uint64_t label_bytes =
        text.size() >= kLabelWidth ? 0xFFFFFFFFFFFF : (std::uint64_t{1} << 8 * text.size()) - 1;
    word ^= kOnes * static_cast<unsigned char>(kTab);
    return e_in_column_7 || ((word - kOnes) & ~word & kHighBits & label_bytes) != 0;
  } else {
    const bool e_in_column_7 = text.size() > kLabelWidth && (text[kLabelWidth] | 0x20) == 'e';
    return e_in_column_7 || text.substr(0, kLabelWidth).find(kTab) != std::string_view::npos;
  }
}

// Whether the line ends an open unit: an END statement on an initial line,
// classify_text(text) == LineClass::Initial && is_end_text(text), looked at
// closely only where the first look leaves it open. 8 bytes can be read from
// text.data(), as for may_be_end_line.
bool is_end_line(std::string_view text);
inline bool ends_unit(std::string_view text) { return may_be_end_line(text) && is_end_line(text); }

}  // namespace unitsplit
