#include "analysis/modern_scanner.h"

#include <bit>
#include <cstdint>

#include "analysis/byte_search.h"
#include "analysis/card_columns.h"
#include "vector/state_bytes.h"

namespace unitsplit {

namespace {

// Fixed form keeps the card's columns.
using card_columns::kLabelWidth;
using card_columns::kStatementWidth;

// A form feed, a page break in a listing, is a blank to the statement (its
// byte is still written as it stands): kFormFeed.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == kFormFeed; }

// Most lines show it in their first eight bytes, looked at together.
std::size_t first_nonblank(std::string_view s) {
  if (s.size() >= sizeof(std::uint64_t)) {
    const std::uint64_t first = load_word(s.data());
    const std::uint64_t blanks = bytes_equal(first, ' ') | bytes_equal(first, '\t') | bytes_equal(first, kFormFeed);
    const std::uint64_t nonblank = ~blanks & kEveryHighBit;
    if (nonblank != 0) return static_cast<std::size_t>(std::countr_zero(nonblank)) / 8;
  }
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  return i;
}

bool fixed_comment_mark(char c) { return c == 'C' || c == 'c' || c == '*' || c == '!'; }

// Column 6 neither blank nor zero: a form feed there, in the label field
// and no part of the statement, is a mark like any other character.
bool continuation_mark(char mark) { return mark != ' ' && mark != '0'; }

// A fixed-form statement text that is, or may become, END: it is judged
// at once, as a line of its own.
bool may_be_end(std::string_view text) {
  constexpr std::string_view kEnd = "END";
  return text.starts_with(kEnd) || kEnd.starts_with(text);
}

// Columns 1-5 label, 6 continuation, where a TAB in columns 1 to 6 ends the
// label field and the statement follows it. Gives where the statement field
// starts and the continuation mark, or false when a "!" in the label field
// makes the line a comment ("!" in column 6 is a mark). Most lines are seen
// to hold neither a TAB nor a "!" there in one look at their first bytes,
// made where the line is taken: a call costs as much as that look.
[[gnu::always_inline]] inline bool read_label_field(std::string_view line, std::size_t& statement_start, char& mark) {
  statement_start = kLabelWidth;
  mark = line.size() >= kLabelWidth ? line[kLabelWidth - 1] : ' ';
  if (line.size() >= sizeof(std::uint64_t)) {
    const std::uint64_t first = load_word(line.data());
    if (!word_has_byte(first, '\t', kLabelWidth) && !word_has_byte(first, '!', kLabelWidth - 1)) return true;
  }
  const std::size_t label_width = std::min(line.size(), kLabelWidth);
  for (std::size_t at = 0; at < label_width; ++at) {
    if (line[at] == '\t') {
      // A TAB then a digit 1 to 9 marks a continuation line.
      const char next = at + 1 < line.size() ? line[at + 1] : ' ';
      const bool continues = next >= '1' && next <= '9';
      mark = continues ? next : ' ';
      statement_start = at + (continues ? 2 : 1);
      return true;
    }
    if (line[at] == '!' && at < kLabelWidth - 1) return false;
  }
  return true;
}

// Columns 7-72 of a fixed-form line whose statement field starts at
// `start`: text right of them is no part of the source.
std::string_view statement_field(std::string_view line, std::size_t start) {
  if (line.size() <= start) return {};
  return {line.data() + start, smaller(line.size() - start, kStatementWidth)};
}

}  // namespace

namespace {

// A UTF-8 byte-order mark before the first line is no part of it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

const LineVerdict& ModernScanner::take_line(std::string_view line) {
  verdict_ = LineVerdict();
  if (first_line_) [[unlikely]] {
    first_line_ = false;
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  }
  if (pending_start_) {
    verdict_.starts_unit = true;
    verdict_.name = pending_name_;
    verdict_.kind = pending_kind_;
    verdict_.role = build_role_of_kind(pending_kind_);
    pending_start_ = false;
    // The lines from here on are the new unit's.
    ended_on_initial_line_ = false;
  }
  // Preprocessor lines are never statements and break no continuation.
  if (disabled_.skips(line)) return verdict_;
  if (form_ == SourceForm::Free)
    take_free_line(line);
  else
    take_fixed_line(line);
  return verdict_;
}

bool ModernScanner::take_quiet_line(std::string_view line, bool line_may_hold) {
  if (pending_start_ || first_line_) return false;
  return form_ == SourceForm::Fixed ? take_quiet_fixed_line(line, line_may_hold)
                                    : take_quiet_free_line(line, line_may_hold);
}

// Fixed form, where no "&" is pending and every line leaves no statement
// text behind: what take_fixed_line would do, less its verdict. Most lines
// begin with six blanks and their statement: they are seen to need no more
// of the label field in one look.
bool ModernScanner::take_quiet_fixed_line(std::string_view line, bool line_may_hold) {
  constexpr std::uint64_t kSixBytes = 0xFFFF'FFFF'FFFF;
  constexpr std::uint64_t kSixBlanks = kEveryByteOne * ' ' & kSixBytes;
  // A statement that waits for its continuation lines is judged by take_line.
  if (!decided_ && !text_.empty()) return false;
  if (line.size() >= sizeof(std::uint64_t) && (load_word(line.data()) & kSixBytes) == kSixBlanks &&
      !is_blank(line[kLabelWidth])) {
    if (disabled_.skips(line)) return true;
    return take_quiet_statement(statement_field(line, kLabelWidth), 0, line_may_hold);
  }
  if (line.empty()) return true;
  if (line[0] == '#') return false;
  if (disabled_.skips(line) || fixed_comment_mark(line[0])) return true;
  std::size_t statement_start;
  char mark;
  if (!read_label_field(line, statement_start, mark)) return true;
  const std::string_view statement = statement_field(line, statement_start);
  // A continuation of an END joins the ended unit, which take_line tells.
  if (continuation_mark(mark)) return decided_ && !ended_on_initial_line_ && skims_quietly(statement, 0, line_may_hold);
  const std::size_t start = first_nonblank(statement);
  if (start == statement.size()) return true;
  return take_quiet_statement(statement, start, line_may_hold);
}

// What take_free_line would do, less its verdict, for a comment or blank
// line, a continuation of a decided statement, or a statement that
// plain_body_statement passes, where no ";" starts another statement. A
// directive goes the ordinary way, so that the conditionals see it there.
bool ModernScanner::take_quiet_free_line(std::string_view line, bool line_may_hold) {
  if (!line.empty() && line[0] == '#') return false;
  if (disabled_.skips(line)) return true;
  std::size_t start = first_nonblank(line);
  if (start == line.size() || line[start] == '!') return true;
  if (continued_) {
    if (!decided_) return false;
    if (line[start] == '&')
      ++start;
    else if (quote_ != 0)
      start = 0;
  } else {
    if (!nesting_.in_body()) return false;
    const bool listening = modules_.listening();
    if (!plain_by_first_letter(line[start], listening) &&
        plain_body_statement(line.substr(start), form_, listening) == kMayMatter)
      return false;
  }
  // The constant and "&" state as take_free_line leaves it, unless a ";"
  // starts another statement.
  const char quote = quote_;
  const bool ampersand = ampersand_;
  if (!continued_) quote_ = 0;
  ampersand_ = false;
  if (!skims_quietly(line, start, line_may_hold)) {
    quote_ = quote;
    ampersand_ = ampersand;
    return false;
  }
  continued_ = ampersand_;
  decided_ = continued_;
  if (!continued_) {
    text_.clear();
    quote_ = 0;
  }
  return true;
}

// The initial line of a statement that begins at `start` of `statement`.
// The letters plain_body_statement looks at hold no state byte, so the
// statement's constants can be followed from its start.
bool ModernScanner::take_quiet_statement(std::string_view statement, std::size_t start, bool line_may_hold) {
  if (!nesting_.in_body()) return false;
  const bool listening = modules_.listening();
  if (!plain_by_first_letter(statement[start], listening) &&
      plain_body_statement(statement.substr(start), form_, listening) == kMayMatter)
    return false;
  const char quote = quote_;
  quote_ = 0;
  if (!skims_quietly(statement, start, line_may_hold)) {
    quote_ = quote;
    return false;
  }
  // What end_statement and a decided statement leave.
  text_.clear();
  decided_ = true;
  ended_on_initial_line_ = false;
  return true;
}

// A decided statement's text from `from` on, as scan() reads it: true when
// no ";" in it starts another statement, the constants it opens and closes
// followed; false, with nothing changed, when one does.
bool ModernScanner::skims_quietly(std::string_view statement, std::size_t from, bool line_may_hold) {
  if (!line_may_hold) return true;
  const char quote = quote_;
  if (skim(statement, from) == std::string_view::npos) return true;
  quote_ = quote;
  return false;
}

// Blank and comment lines may stand between a line ending in "&" and its
// continuation. On the continuation a leading "&" is skipped, and the
// statement goes on right after it, a word or a constant too; without one
// it goes on from the line's first character, so that its leading blanks
// part the words at the line end.
void ModernScanner::take_free_line(std::string_view line) {
  std::size_t start = first_nonblank(line);
  if (start == line.size() || line[start] == '!') return;
  if (continued_) {
    if (line[start] == '&')
      ++start;
    else
      start = 0;
  } else {
    quote_ = 0;
    if (nesting_.in_body()) pass_plain_statement(line, start);
  }
  continued_ = false;
  ampersand_ = false;
  scan(line, start);
  if (ampersand_) continued_ = true;
  if (!continued_) {
    end_statement();
    quote_ = 0;
  }
}

void ModernScanner::take_fixed_line(std::string_view line) {
  if (line.empty() || fixed_comment_mark(line[0])) return;
  std::size_t statement_start;
  char mark;
  if (!read_label_field(line, statement_start, mark)) return;
  const std::string_view statement = statement_field(line, statement_start);
  const bool continuation = continuation_mark(mark);
  std::size_t start = 0;
  if (!continuation) {
    start = first_nonblank(statement);
    if (start == statement.size()) return;  // a blank line
    end_statement();
    quote_ = 0;
    if (nesting_.in_body()) pass_plain_statement(statement, start);
  }
  scan(statement, start);
  // The rest of a statement may come on continuation lines, joined to it,
  // and it is judged on the next initial line. An END is judged on the
  // line that brings it, so that the unit's last line is its own: its
  // continuation lines join the ended unit.
  if (!decided_ && !text_.empty() && may_be_end(text_.text())) {
    decide();
    decided_ = true;
    text_.clear();
  }
  if (continuation && ended_on_initial_line_) verdict_.joins_ended_unit = true;
  if (!continuation) ended_on_initial_line_ = verdict_.ends_unit;
  if (verdict_.starts_unit && !verdict_.ends_unit) ended_on_initial_line_ = false;
}

void ModernScanner::finish() {
  verdict_ = LineVerdict();
  end_statement();
}

// A statement that begins at `start` of `text` and that its first letters
// show to change nothing is decided there; `start` moves past those letters.
void ModernScanner::pass_plain_statement(std::string_view text, std::size_t& start) {
  const std::size_t looked_at = plain_body_statement(text.substr(start), form_, modules_.listening());
  if (looked_at == kMayMatter) return;
  decided_ = true;
  start += looked_at;
}

// The characters of a statement, from where the line's own rules let it
// begin. "!" outside a character constant starts a comment, ";" ends a
// statement, and doubled quotes need nothing of their own: closing and at
// once reopening a constant leaves the same state.
void ModernScanner::scan(std::string_view text, std::size_t from) {
  if (decided_) {
    from = skim(text, from);
    if (from == std::string_view::npos) return;
    end_statement();
  }
  collect(text.substr(from));
}

// A decided statement's characters change only the state of constants and
// of "&": `text` from `from` is read as collect() reads it, its text kept
// nowhere. The result is the position right after a ";" that ends the
// statement, or npos when the line or a comment ends first. Most lines hold
// no state byte at all, which one look at the whole text shows.
std::size_t ModernScanner::skim(std::string_view text, std::size_t from) {
  if (!ampersand_ && !may_hold_state_byte(text)) return std::string_view::npos;
  const bool free = form_ == SourceForm::Free;
  for (std::size_t at = from; at < text.size(); ++at) {
    // Other bytes matter only right after an "&": the first that is no
    // blank takes back its promise of a continuation.
    if (!ampersand_) {
      at = next_state_byte(text, at);
      if (at == std::string_view::npos) break;
    }
    const char c = text[at];
    if (ampersand_ && !is_blank(c) && !(quote_ == 0 && c == '!')) ampersand_ = false;
    if (quote_ != 0) {
      if (c == quote_) quote_ = 0;
      if (free && c == '&') ampersand_ = true;
      continue;
    }
    switch (c) {
      case '\'':
      case '"': quote_ = c; break;
      case '!': return std::string_view::npos;
      case ';': return at + 1;
      case '&':
        if (free) ampersand_ = true;
        break;
      default: break;
    }
  }
  return std::string_view::npos;
}

void ModernScanner::collect(std::string_view text) {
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
      case kFormFeed:
        // The blanks after an "&" that ends the line are no part of the
        // statement: a word split there goes on after the "&" that begins
        // the next line.
        if (free && !ampersand_) text_.add_blank();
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
    const UnitKind kind = named ? s.unit_kind : UnitKind::MainProgram;
    if (verdict_.ends_unit) {
      pending_start_ = true;
      pending_name_ = name;
      pending_kind_ = kind;
    } else {
      verdict_.starts_unit = true;
      verdict_.name = name;
      verdict_.kind = kind;
      verdict_.role = build_role_of_kind(kind);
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
