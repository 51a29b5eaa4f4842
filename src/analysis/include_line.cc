#include "analysis/include_line.h"

#include "analysis/card_columns.h"
#include "analysis/card_image.h"
#include "analysis/line_class.h"
#include "analysis/line_text.h"
#include "analysis/statement_image.h"

namespace unitsplit {

namespace {

using card_columns::kLabelWidth;
using card_columns::kStatementEnd;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_quote(char c) { return c == '\'' || c == '"'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The name after the opening quote at text[0], up to the same quote; empty
// when it is not closed, or when the quote is doubled inside it (a name
// that is no stretch of the text as it stands).
std::string_view quoted_name(std::string_view text) {
  const char quote = text[0];
  const std::size_t close = text.find(quote, 1);
  if (close == std::string_view::npos || close == 1) return {};
  if (close + 1 < text.size() && text[close + 1] == quote) return {};
  return text.substr(1, close - 1);
}

// Where the statement field of a fixed-form line begins: after a TAB in
// the label field, else column 7.
std::size_t statement_start(std::string_view text) {
  for (std::size_t i = 0; i < kLabelWidth && i < text.size(); ++i) {
    if (text[i] == '\t') return i + 1;
  }
  return kLabelWidth;
}

// The keyword, case aside, then blanks, then a quoted name; empty else.
std::string_view include_statement(std::string_view statement) {
  constexpr std::string_view kKeyword = "INCLUDE";
  std::size_t at = 0;
  while (at < statement.size() && is_blank(statement[at])) ++at;
  if (statement.size() - at < kKeyword.size()) return {};
  for (char k : kKeyword) {
    if (upper(statement[at++]) != k) return {};
  }
  while (at < statement.size() && is_blank(statement[at])) ++at;
  if (at >= statement.size() || !is_quote(statement[at])) return {};
  return quoted_name(statement.substr(at));
}

// Whether the text from the statement field on, squeezed of blanks, begins
// INCLUDE and a quote, case aside: what the card image squeezed shows
// whenever it names a file, as it holds the same bytes in the same order
// (the blank fill adds blanks only), told at far less cost.
bool may_squeeze_to_include(std::string_view text) {
  std::size_t at = statement_start(text);
  const auto skip_blanks = [&] {
    while (at < text.size() && text[at] == ' ') ++at;
  };
  for (const char k : std::string_view("INCLUDE")) {
    skip_blanks();
    if (at >= text.size() || upper(text[at]) != k) return false;
    ++at;
  }
  skip_blanks();
  return at < text.size() && is_quote(text[at]);
}

}  // namespace

bool may_be_card_include(std::string_view text) {
  const std::size_t start = statement_start(text);
  return start < text.size() && upper(text[start]) == 'I';
}

std::string_view card_included_name(std::string_view text) {
  if (!may_be_card_include(text) || !may_squeeze_to_include(text) || classify_text(text) != LineClass::Initial) {
    return {};
  }
  const StatementImage image = make_statement_image(make_card_image(make_field<kSourceLineWidth>(text)));
  const std::string_view squeezed = view(image.text).substr(kLabelWidth);
  if (!squeezed.starts_with("INCLUDE") || squeezed.size() <= 7 || !is_quote(squeezed[7])) return {};
  // The statement field of the text itself: the quote that the squeezed
  // field shows after INCLUDE is the first in it.
  const std::size_t start = statement_start(text);
  std::string_view field = text.substr(start, kStatementEnd - kLabelWidth);
  const std::size_t quote = field.find(squeezed[7]);
  if (quote == std::string_view::npos) return {};
  return quoted_name(field.substr(quote));
}

std::string_view modern_included_name(std::string_view line, SourceForm form) {
  if (line.starts_with("#")) {
    std::size_t at = 1;
    while (at < line.size() && is_blank(line[at])) ++at;
    const std::string_view rest = line.substr(at);
    if (!rest.starts_with("include")) return {};
    at = 7;
    while (at < rest.size() && is_blank(rest[at])) ++at;
    if (at >= rest.size() || rest[at] != '"') return {};
    return quoted_name(rest.substr(at));
  }
  if (form == SourceForm::Free) return include_statement(line);
  // Fixed form: no comment, no continuation.
  if (line.empty() || line[0] == 'C' || line[0] == 'c' || line[0] == '*' || line[0] == '!') return {};
  const std::size_t start = statement_start(line);
  if (start == kLabelWidth && line.size() > kLabelWidth - 1 && line[kLabelWidth - 1] != ' ' &&
      line[kLabelWidth - 1] != '0') {
    return {};
  }
  if (start >= line.size()) return {};
  return include_statement(line.substr(start, kStatementEnd - start));
}

}  // namespace unitsplit
