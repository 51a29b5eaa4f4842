// For tests: the card rules' questions about a line answered the slow and
// plain way, on the card image of the line blank-filled to 128 columns. The
// rules read a line's text where it lies and look at few of its bytes
// (classify_text, ends_unit); they must give these answers for every line.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "analysis/card_image.h"
#include "analysis/line_class.h"

namespace unitsplit {

// The order matters: a comment mark wins over everything, and a line whose
// column 7 is blank is never the start of a statement, whatever column 6
// holds.
inline LineClass classify_line(const CardImage& card) {
  const char column_1 = card[0];
  if (column_1 == 'C' || column_1 == 'c' || column_1 == '*' || column_1 == '$') return LineClass::Comment;
  for (std::size_t column = 1; column <= 6; ++column) {
    if (card[column - 1] == '!') return LineClass::Comment;
  }
  if (card[6] == ' ') return LineClass::BlankColumn7;
  if (card[5] == ' ' || card[5] == '0') return LineClass::Initial;
  return LineClass::Continuation;
}

// Columns 7 to 72 without their blanks, with only a to z raised to upper
// case (a TAB is no blank, a byte above 127 stays as it is).
inline std::string squeezed_statement(const CardImage& card) {
  std::string statement;
  for (std::size_t column = 7; column <= kCardWidth; ++column) {
    char c = card[column - 1];
    if (c == ' ') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    statement += c;
  }
  return statement;
}

inline CardImage card_of_text(std::string_view text) { return make_card_image(make_field<kSourceLineWidth>(text)); }

// Whether a line as read (at most 128 characters) ends the open unit: an
// initial line whose squeezed statement is exactly END.
inline bool card_ends_unit(std::string_view text) {
  const CardImage card = card_of_text(text);
  return classify_line(card) == LineClass::Initial && squeezed_statement(card) == "END";
}

// Lets test failures show a line class by name instead of as a number.
inline void PrintTo(LineClass c, std::ostream* out) {
  switch (c) {
    case LineClass::Comment: *out << "Comment"; return;
    case LineClass::BlankColumn7: *out << "BlankColumn7"; return;
    case LineClass::Continuation: *out << "Continuation"; return;
    case LineClass::Initial: *out << "Initial"; return;
  }
  *out << "LineClass(" << static_cast<int>(c) << ")";
}

}  // namespace unitsplit
