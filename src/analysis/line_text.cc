#include "analysis/line_text.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "analysis/card_image.h"

namespace unitsplit {

namespace {

constexpr char kTab = '\t';
constexpr std::size_t kLabelWidth = 6;
constexpr std::size_t kStatementWidth = kCardWidth - kLabelWidth;

char column(std::string_view text, std::size_t index) { return index < text.size() ? text[index] : kBlank; }

// The label field as the card has it: up to its first TAB, if any.
std::size_t label_length(std::string_view text) {
  const std::size_t n = text.size() < kLabelWidth ? text.size() : kLabelWidth;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] == kTab) return i;
  }
  return kLabelWidth;
}

// Where the statement field begins in the text: after the label field, or
// after the TAB that ends it early.
std::size_t statement_start(std::size_t label) { return label == kLabelWidth ? kLabelWidth : label + 1; }

constexpr char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// A comment mark wins over everything, and a line whose column 7 is blank
// is never the start of a statement, whatever column 6 holds: on the card
// columns 1 to 7, for a label field `label` long.
LineClass classify_with_label(std::string_view text, std::size_t label) {
  const char first = label > 0 ? column(text, 0) : kBlank;
  if (first == 'C' || first == 'c' || first == '*' || first == '$') return LineClass::Comment;
  if (text.substr(0, label).find('!') != std::string_view::npos) return LineClass::Comment;
  if (column(text, statement_start(label)) == kBlank) return LineClass::BlankColumn7;
  const char mark = label == kLabelWidth ? column(text, 5) : kBlank;
  if (mark == kBlank || mark == '0') return LineClass::Initial;
  return LineClass::Continuation;
}

bool is_end_with_label(std::string_view text, std::size_t label) {
  const std::size_t start = statement_start(label);
  if (start >= text.size()) return false;  // a blank statement field
  const std::string_view statement = text.substr(start, kStatementWidth);
  constexpr std::string_view kEnd = "END";
  std::size_t matched = 0;
  for (char c : statement) {
    if (c == kBlank) continue;
    if (matched == kEnd.size() || to_upper(c) != kEnd[matched]) return false;
    ++matched;
  }
  return matched == kEnd.size();
}

}  // namespace

LineClass classify_text(std::string_view text) { return classify_with_label(text, label_length(text)); }

// The statement first: nearly every line the first look leaves open is
// another statement (END IF, ELSE), told apart by its first few letters.
bool is_end_line(std::string_view text) {
  const std::size_t label = label_length(text);
  return is_end_with_label(text, label) && classify_with_label(text, label) == LineClass::Initial;
}

}  // namespace unitsplit
