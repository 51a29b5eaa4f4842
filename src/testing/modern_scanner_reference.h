// For tests: the modern scanner's verdicts found another way, to hold the
// scanner to. The scanner follows each line's characters through one state
// machine, judges a statement while it reads it, and passes over most
// lines. Here each line is first cut into its parts (label field, statement
// text, comment, the "&" that continues it), a statement's parts are joined
// into one plain string, which is cut at each ";" outside a constant, and
// only then is each whole statement reduced to the text a statement is
// judged by. Every statement is judged. The two share only what judges a
// statement once it is formed (StatementText, recognise_statement,
// UnitNesting, ModuleStatements), each tested on its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/modern_statement.h"
#include "analysis/module_statements.h"
#include "analysis/source_form.h"
#include "analysis/split_rules.h"
#include "analysis/unit_nesting.h"

namespace unitsplit {

class ReferenceScanner {
 public:
  explicit ReferenceScanner(SourceForm form) : form_(form), modules_(form) {}

  LineVerdict take_line(std::string_view line) {
    verdict_ = LineVerdict();
    // A UTF-8 byte-order mark before the first line is no part of it.
    if (lines_taken_++ == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") line = line.substr(3);
    if (has_waiting_start_) {
      verdict_.starts_unit = true;
      verdict_.name = waiting_name_;
      verdict_.role = waiting_role_;
      has_waiting_start_ = false;
      ended_here_ = false;
    }
    if (preprocessor_skips(line)) return verdict_;
    if (form_ == SourceForm::Free)
      take_free_line(line);
    else
      take_fixed_line(line);
    return verdict_;
  }

  // The input ended: a statement still open is judged.
  LineVerdict finish_input() {
    verdict_ = LineVerdict();
    end_statement();
    return verdict_;
  }

  bool unit_open() const { return !nesting_.at_top_level() && !has_waiting_start_; }
  void tell_modules(ModuleFacts* facts) { modules_.tell(facts); }

 private:
  // A form feed is a blank to the statement; a directive knows blanks and
  // TABs only.
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f'; }
  static bool is_directive_blank(char c) { return c == ' ' || c == '\t'; }
  static constexpr const char* kBlanks = " \t\f";
  static bool is_quote(char c) { return c == '\'' || c == '"'; }

  // The quote that a constant open at the end of `text` began with, or 0.
  static char open_quote(std::string_view text) {
    char quote = 0;
    for (const char c : text) {
      if (quote == 0 && is_quote(c))
        quote = c;
      else if (c == quote)
        quote = 0;
    }
    return quote;
  }

  // `piece` up to its comment: a "!" outside a constant, with `quote` the
  // constant open at its start.
  static std::string_view without_comment(std::string_view piece, char quote) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const char c = piece[i];
      if (quote == 0 && c == '!') return piece.substr(0, i);
      if (quote == 0 && is_quote(c))
        quote = c;
      else if (c == quote)
        quote = 0;
    }
    return piece;
  }

  // Lines that start with "#" are directives, never statements; the lines
  // between "#if 0" and its "#else", "#elif" or "#endif" are skipped too.
  // Other conditions are not worked out: both branches count as source.
  bool preprocessor_skips(std::string_view line) {
    if (line.empty() || line[0] != '#') return skipping();
    std::size_t at = 1;
    while (at < line.size() && is_directive_blank(line[at])) ++at;
    std::string word;
    while (at < line.size() && line[at] >= 'a' && line[at] <= 'z') word += line[at++];
    std::string rest(line.substr(at));
    while (!rest.empty() && is_directive_blank(rest.front())) rest.erase(rest.begin());
    while (!rest.empty() && is_directive_blank(rest.back())) rest.pop_back();
    if (word == "if" || word == "ifdef" || word == "ifndef") {
      // Only a level inside a skipped one, or "#if 0", skips.
      conditions_.push_back(skipping() || (word == "if" && rest == "0"));
    } else if (word == "endif") {
      if (!conditions_.empty()) conditions_.pop_back();
    } else if (word == "else" || word == "elif") {
      // The other branch of an "#if 0" that is not itself inside one.
      const std::size_t n = conditions_.size();
      if (n > 0 && conditions_[n - 1] && (n == 1 || !conditions_[n - 2])) conditions_[n - 1] = false;
    }
    return true;
  }
  bool skipping() const { return !conditions_.empty() && conditions_.back(); }

  // Free form: a statement goes on after a line whose text ends in "&",
  // past any blank, comment or directive lines, on the next line from after
  // its leading "&", or else from its first character.
  void take_free_line(std::string_view line) {
    std::size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    if (first == line.size() || line[first] == '!') return;
    std::string_view piece = line.substr(first);
    if (continues_) {
      if (line[first] == '&')
        piece = line.substr(first + 1);
      else
        piece = line;
    }
    // The "&" goes, and so do the blanks after it: the next line's leading
    // "&" or blanks say whether the words at the line end are one.
    std::string text(without_comment(piece, open_quote(statement_)));
    const std::size_t last = text.find_last_not_of(kBlanks);
    continues_ = last != std::string::npos && text[last] == '&';
    if (continues_) text.erase(last);
    add_text(text, /*judge_at_once=*/false);
    if (!continues_) end_statement();
  }

  // Fixed form: columns 1 to 5 hold a label and column 6 a continuation
  // mark (neither blank nor 0, a form feed too), or a TAB in columns 1 to 6 ends the label
  // field and the statement text starts after it, or after the digit 1 to 9
  // that follows it and marks a continuation; it has at most 66
  // characters, those of columns 7 to 72. A statement is judged when the
  // next initial line comes, all its continuation lines joined, unless its
  // text so far is or may become END: that is judged on the line that
  // brings it, and the continuation lines after it go with the unit it
  // ended.
  void take_fixed_line(std::string_view line) {
    if (line.empty() || line[0] == 'C' || line[0] == 'c' || line[0] == '*' || line[0] == '!') return;
    const std::string_view label_field = line.substr(0, 6);
    const std::size_t tab = label_field.find('\t');
    const std::string_view label =
        label_field.substr(0, tab == std::string_view::npos ? 5 : std::min<std::size_t>(tab, 5));
    if (label.find('!') != std::string_view::npos) return;  // a comment
    std::size_t text_start = 6;
    char mark = line.size() >= 6 ? line[5] : ' ';
    if (tab != std::string_view::npos) {
      const char digit = tab + 1 < line.size() ? line[tab + 1] : ' ';
      const bool continues = digit >= '1' && digit <= '9';
      text_start = tab + (continues ? 2 : 1);
      mark = continues ? digit : ' ';
    }
    const std::string_view field = text_start < line.size() ? line.substr(text_start, 66) : std::string_view();
    const bool initial = mark == ' ' || mark == '0';
    if (initial) {
      if (field.find_first_not_of(kBlanks) == std::string_view::npos) return;  // a blank line
      end_statement();
    }
    add_text(without_comment(field, open_quote(statement_)), /*judge_at_once=*/true);
    if (!initial && ended_here_) verdict_.joins_ended_unit = true;
    if (initial) ended_here_ = verdict_.ends_unit;
    if (verdict_.starts_unit && !verdict_.ends_unit) ended_here_ = false;
  }

  // Text of the statement going on: each ";" outside a constant ends it and
  // starts another. With `judge_at_once` the statement open at the end is
  // judged there, if it has any text.
  void add_text(std::string_view text, bool judge_at_once) {
    char quote = open_quote(statement_);
    for (const char c : text) {
      if (quote == 0 && c == ';') {
        end_statement();
        continue;
      }
      if (quote == 0 && is_quote(c))
        quote = c;
      else if (c == quote)
        quote = 0;
      statement_ += c;
    }
    if (judge_at_once && !judged_ && may_be_end()) judge();
  }

  // Fixed form: the statement's text so far is END or may become it.
  bool may_be_end() const {
    const StatementText statement = reduced();
    const std::string_view text = statement.text();
    return text.starts_with("END") || std::string_view("END").starts_with(text);
  }

  void end_statement() {
    if (!judged_) judge();
    statement_.clear();
    judged_ = false;
  }

  // The statement as the judge reads it: upper case, every constant one
  // mark, and blanks between words one blank in free form and none in fixed
  // form (StatementText makes those changes, and drops a leading label).
  // In free form an "&" inside a line stands after the blanks that follow
  // it.
  StatementText reduced() const {
    StatementText text;
    char quote = 0;
    bool ampersand = false;
    for (const char c : statement_) {
      if (quote != 0) {
        if (c == quote) quote = 0;
        continue;
      }
      if (is_blank(c)) {
        if (form_ == SourceForm::Free) text.add_blank();
        continue;
      }
      if (ampersand) text.add('&');
      ampersand = false;
      if (is_quote(c)) {
        quote = c;
        text.add_string();
      } else if (c == '&' && form_ == SourceForm::Free) {
        ampersand = true;
      } else {
        text.add(c);
      }
    }
    if (ampersand) text.add('&');
    return text;
  }

  // A statement with no text (blanks, a label alone) is no statement.
  void judge() {
    const StatementText text = reduced();
    if (text.empty()) return;
    judged_ = true;
    const Statement s = recognise_statement(text, form_, nesting_.at_top_level());
    modules_.take(text, s);
    report(nesting_.apply(s), s);
  }

  // A unit that starts on a line where another ended is reported on the
  // next line; if it ends on that line as well, its lines stay with the unit
  // that ended first.
  void report(const NestingStep& step, const Statement& s) {
    if (step.too_deep) verdict_.too_deep = true;
    if (step.unit_started) {
      const WholeName name = s.role == StatementRole::Header ? s.name : make_whole_name("MAIN");
      if (verdict_.ends_unit) {
        has_waiting_start_ = true;
        waiting_name_ = name;
        waiting_role_ = build_role_of(s);
      } else {
        verdict_.starts_unit = true;
        verdict_.name = name;
        verdict_.role = build_role_of(s);
      }
    }
    if (step.unit_ended) {
      if (has_waiting_start_)
        has_waiting_start_ = false;
      else
        verdict_.ends_unit = true;
    }
  }

  SourceForm form_;
  std::vector<bool> conditions_;  // each open "#if": whether it skips
  std::string statement_;         // the statement going on, as written
  bool judged_ = false;
  bool continues_ = false;  // free form: the last line ended in "&"
  UnitNesting nesting_;
  ModuleStatements modules_;
  LineVerdict verdict_;
  bool has_waiting_start_ = false;
  std::size_t lines_taken_ = 0;
  bool ended_here_ = false;  // fixed form: the statement's initial line ended a unit
  WholeName waiting_name_;
  BuildRole waiting_role_ = BuildRole::LibraryMember;
};

}  // namespace unitsplit
