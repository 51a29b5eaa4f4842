// For tests: the modern scanner in its plainest form, which looks at every
// character of every line and judges every statement. The real scanner must
// give the same verdict on every line; it only passes over lines faster.
#pragma once

#include <algorithm>
#include <string_view>

#include "analysis/modern_scanner.h"

namespace unitsplit {

// Gives one verdict per line on where units start and end. Unless the line is disabled, take_line
// hands it to the reader for its form, which finds the statement part; scan gathers characters
// into text_, and decide turns a statement's text into starts and ends in verdict_. Quote state,
// continuation and gathered text last from one call to the next, so one object must get the lines
// of one source in order.
class ReferenceScanner {
 public:
  explicit ReferenceScanner(SourceForm form) : form_(form) {}

  LineVerdict take_line(std::string_view line) {
    verdict_ = LineVerdict();
    // A start held back from the previous line is told here, before the disabled check, so that a
    // skipped line still carries it.
    if (pending_start_) {
      verdict_.starts_unit = true;
      verdict_.name = pending_name_;
      verdict_.role = pending_role_;
      pending_start_ = false;
    }
    if (disabled_.skips(line)) return verdict_;
    if (form_ == SourceForm::Free)
      take_free_line(line);
    else
      take_fixed_line(line);
    return verdict_;
  }

  bool unit_open() const { return !nesting_.at_top_level() && !pending_start_; }
  void tell_modules(ModuleFacts* facts) { modules_.tell(facts); }

 private:
  static constexpr std::size_t kLabelWidth = 6;
  static constexpr std::size_t kStatementWidth = 66;

  static bool is_blank(char c) { return c == ' ' || c == '\t'; }
  static std::size_t first_nonblank(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && is_blank(s[i])) ++i;
    return i;
  }

  void take_free_line(std::string_view line) {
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

  void take_fixed_line(std::string_view line) {
    if (line.empty() || line[0] == 'C' || line[0] == 'c' || line[0] == '*' || line[0] == '!') return;
    std::size_t label_end = std::min(line.size(), kLabelWidth - 1);
    char mark = line.size() > label_end ? line[label_end] : ' ';
    std::size_t statement_start = kLabelWidth;
    // A TAB among the first six characters ends the label, and the statement begins right after
    // it; such a line is never a continuation.
    const std::size_t tab = line.substr(0, kLabelWidth).find('\t');
    if (tab != std::string_view::npos) {
      label_end = tab;
      mark = ' ';
      statement_start = tab + 1;
    }
    if (line.substr(0, label_end).find('!') != std::string_view::npos) return;
    const std::string_view statement =
        line.size() > statement_start ? line.substr(statement_start, kStatementWidth) : std::string_view();
    const bool continuation = mark != ' ' && mark != '0';
    if (!continuation) {
      if (first_nonblank(statement) == statement.size()) return;
      end_statement();
      quote_ = 0;
    }
    scan(statement);
    // Only the next line could show a continuation, so the statement is judged from its first line
    // with text. Later continuation text is still scanned for quotes and ";", but end_statement
    // drops it unjudged.
    if (!decided_ && !text_.empty()) {
      decide();
      decided_ = true;
      text_.clear();
    }
  }

  void scan(std::string_view text) {
    const bool free = form_ == SourceForm::Free;
    for (const char c : text) {
      // An "&" continues the line only if nothing but blanks or a comment follows. In "A & B" the
      // "B" shows that it was ordinary text, so it is added late; inside a constant "!" starts no
      // comment and clears the flag too.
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

  void end_statement() {
    if (!decided_ && !text_.empty()) decide();
    text_.clear();
    decided_ = false;
  }

  void decide() {
    const Statement s = recognise_statement(text_, form_, nesting_.at_top_level());
    modules_.take(text_, s);
    const NestingStep step = nesting_.apply(s);
    if (step.unit_started) {
      const bool named = s.role == StatementRole::Header;
      const WholeName name = named ? s.name : make_whole_name("MAIN");
      const BuildRole role = build_role_of(s);
      // In "END; SUBROUTINE S" the end is already in the verdict, and a start beside it would read
      // as coming before that end, so S waits for the next line.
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
      // In "END; SUBROUTINE S; END" the second end cancels the waiting S, which is then never
      // told.
      if (pending_start_)
        pending_start_ = false;
      else
        verdict_.ends_unit = true;
    }
  }

  SourceForm form_;
  DisabledLines disabled_;
  StatementText text_;
  UnitNesting nesting_;
  LineVerdict verdict_;
  char quote_ = 0;
  bool continued_ = false;
  bool ampersand_ = false;
  bool decided_ = false;
  bool pending_start_ = false;
  WholeName pending_name_;
  BuildRole pending_role_ = BuildRole::LibraryMember;
  ModuleStatements modules_{form_};
};

}  // namespace unitsplit
