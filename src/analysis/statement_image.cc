#include "analysis/statement_image.h"

namespace unitsplit {

namespace {

constexpr std::size_t kFirstStatementIndex = card_columns::kLabelWidth;  // column 7

// Only a to z change; bytes above 127 are left alone on purpose, whatever
// the locale would make of them.
constexpr char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

}  // namespace

StatementImage make_statement_image(const CardImage& card) {
  StatementImage image{blank_field<kCardWidth>(), 0};
  std::size_t next = kFirstStatementIndex;
  // Without a branch: every character is stored at the next free column,
  // and only a non-blank one keeps its place. A stored blank is overwritten
  // later or stays, as the blank fill would.
  for (std::size_t i = kFirstStatementIndex; i < kCardWidth; ++i) {
    char c = card[i];
    image.text[next] = to_upper(c);
    next += c != kBlank ? 1 : 0;
  }
  image.statement_end = static_cast<int>(next);  // index past last == column
  return image;
}

}  // namespace unitsplit
