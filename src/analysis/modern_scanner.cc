#include "analysis/modern_scanner.h"

namespace unitsplit {

namespace {

constexpr std::size_t kLabelWidth = 6;       // label field and continuation column
constexpr std::size_t kStatementWidth = 66;  // columns 7 to 72

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t first_nonblank(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  return i;
}

bool fixed_comment_mark(char c) { return c == 'C' || c == 'c' || c == '*' || c == '!'; }

}  // namespace

LineVerdict ModernScanner::take_line(std::string_view line) {
  verdict_ = LineVerdict();
  if (pending_start_) {
    verdict_.starts_unit = true;
    verdict_.name = pending_name_;
    verdict_.role = pending_role_;
    pending_start_ = false;
  }
  // Preprocessor lines are never statements and break no continuation.
  if (disabled_.skips(line)) return verdict_;
  if (form_ == SourceForm::Free)
    take_free_line(line);
  else
    take_fixed_line(line);
  return verdict_;
}

// Blank and comment lines may stand between a line ending in "&" and its
// continuation. On the continuation a leading "&" is skipped; a character
// constant goes on right after it.
void ModernScanner::take_free_line(std::string_view line) {
  std::size_t start = first_nonblank(line);
  if (start == line.size() || line[start] == '!') return;
  if (continued_) {
    if (line[start] == '&')
      ++start;
    else if (quote_ != 0)
      start = 0;
  } else {
    quote_ = 0;
  }
  continued_ = false;
  ampersand_ = false;
  scan(line.substr(start));
  if (ampersand_) continued_ = true;
  if (!continued_) {
    end_statement();
    quote_ = 0;
  }
}

// Columns 1-5 label, 6 continuation, 7-72 statement, where a TAB in columns
// 1 to 6 ends the label field and the statement follows it. Text right of
// the statement field is no part of the source.
void ModernScanner::take_fixed_line(std::string_view line) {
  if (line.empty() || fixed_comment_mark(line[0])) return;
  std::size_t label_end = std::min(line.size(), kLabelWidth - 1);
  char mark = line.size() > label_end ? line[label_end] : ' ';
  std::size_t statement_start = kLabelWidth;
  const std::size_t tab = line.substr(0, kLabelWidth).find('\t');
  if (tab != std::string_view::npos) {
    label_end = tab;
    mark = ' ';
    statement_start = tab + 1;
  }
  // "!" in the label field comments the line; in column 6 it is a mark.
  if (line.substr(0, label_end).find('!') != std::string_view::npos) return;
  const std::string_view statement =
      line.size() > statement_start ? line.substr(statement_start, kStatementWidth) : std::string_view();
  const bool continuation = mark != ' ' && mark != '0';
  if (!continuation) {
    if (first_nonblank(statement) == statement.size()) return;  // a blank line
    end_statement();
    quote_ = 0;
  }
  scan(statement);
  // The rest of a statement may come on continuation lines, but a line is
  // judged alone: keywords and names of headers and ENDs stand on one line.
  if (!decided_ && !text_.empty()) {
    decide();
    decided_ = true;
    text_.clear();
  }
}

// The characters of a statement, from where the line's own rules let it
// begin. "!" outside a character constant starts a comment, ";" ends a
// statement, and doubled quotes need nothing of their own: closing and at
// once reopening a constant leaves the same state.
void ModernScanner::scan(std::string_view text) {
  const bool free = form_ == SourceForm::Free;
  for (const char c : text) {
    if (ampersand_ && !is_blank(c) && !(quote_ == 0 && c == '!')) {
      ampersand_ = false;
      if (quote_ == 0) text_.add('&');
    }
    if (quote_ != 0) {
      if (c == quote_) quote_ = 0;
      if (free && c == '&') ampersand_ = true;
      continue;
    }
    switch (c) {
      case '\'':
      case '"':
        quote_ = c;
        text_.add_string();
        break;
      case '!': return;
      case ';': end_statement(); break;
      case ' ':
      case '\t':
        if (free) text_.add_blank();
        break;
      case '&':
        if (free) {
          ampersand_ = true;
          break;
        }
        [[fallthrough]];
      default: text_.add(c);
    }
  }
}

void ModernScanner::end_statement() {
  if (!decided_ && !text_.empty()) decide();
  text_.clear();
  decided_ = false;
}

// A unit that begins on a line where another already ended is reported on
// the next line, and one that also ends there is left inside the first.
void ModernScanner::decide() {
  const Statement s = recognise_statement(text_, form_, nesting_.at_top_level());
  modules_.take(text_, s);
  const NestingStep step = nesting_.apply(s);
  if (step.too_deep) verdict_.too_deep = true;
  if (step.unit_started) {
    const bool named = s.role == StatementRole::Header;
    const WholeName name = named ? s.name : make_whole_name("MAIN");
    const BuildRole role = build_role_of(s);
    if (verdict_.ends_unit) {
      pending_start_ = true;
      pending_name_ = name;
      pending_role_ = role;
    } else {
      verdict_.starts_unit = true;
      verdict_.name = name;
      verdict_.role = role;
    }
  }
  if (step.unit_ended) {
    if (pending_start_)
      pending_start_ = false;
    else
      verdict_.ends_unit = true;
  }
}

}  // namespace unitsplit
