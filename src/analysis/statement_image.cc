#include "analysis/statement_image.h"

namespace unitsplit {

namespace {

constexpr std::size_t kFirstStatementIndex = 6;  // column 7

// Only a to z change; bytes above 127 are left alone on purpose, whatever
// the locale would make of them.
constexpr char to_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

}  // namespace

StatementImage make_statement_image(const CardImage& card) {
  StatementImage image{blank_field<kCardWidth>(), 0};
  std::size_t next = kFirstStatementIndex;
  for (std::size_t i = kFirstStatementIndex; i < kCardWidth; ++i)
    if (card[i] != kBlank) image.text[next++] = to_upper(card[i]);
  image.statement_end = static_cast<int>(next);  // index past last == column
  return image;
}

// The label field takes no part: only the squeezed statement is looked at.
bool is_end_statement(const StatementImage& statement) {
  const std::string_view text = view(statement.text).substr(kFirstStatementIndex);
  return text.substr(0, 3) == "END" &&
         text.find_first_not_of(kBlank, 3) == std::string_view::npos;
}

}  // namespace unitsplit
