// Finds where the program units of a Fortran 90-2018 source begin and end,
// one physical line at a time, in fixed or free form.
#pragma once

#include <string_view>

#include "analysis/body_statement.h"
#include "analysis/disabled_lines.h"
#include "analysis/modern_statement.h"
#include "analysis/module_statements.h"
#include "analysis/source_form.h"
#include "analysis/split_rules.h"
#include "analysis/unit_nesting.h"

namespace unitsplit {

class ModernScanner {
 public:
  explicit ModernScanner(SourceForm form) : form_(form) {}

  // One physical line without its line end, of any length.
  // The verdict stays valid until the next line is taken: the rules copy it
  // once, into what they return.
  const LineVerdict& take_line(std::string_view line);

  // The same as take_line for a line whose verdict its first bytes show to
  // say nothing, taken with less work: a comment, blank or disabled line,
  // a continuation of a decided statement, or a unit body's statement that
  // plain_body_statement passes, where no ";" starts another statement
  // (constants, "!" comments and, in free form, "&" are followed). True
  // when taken; false, with nothing changed, when take_line must take it.
  // `line_may_hold` false says that no byte of the line may be a state byte
  // (may_be_state_byte), which spares looking.
  bool take_quiet_line(std::string_view line, bool line_may_hold = true);

  // True when every line that a look of this form at its first bytes
  // passes (line_glance.h) would be taken by take_quiet_line with nothing
  // changed at all, so that such lines need not be given to the scanner:
  // inside a unit's body, no unit waiting to be reported, no "#if 0" block,
  // no character constant open and, in fixed form, the statement before
  // decided, in free form none going on.
  bool glance_ready() const {
    if (pending_start_ || first_line_ || disabled_.disabling() || !nesting_.in_body() || quote_ != 0 || !text_.empty())
      return false;
    return form_ == SourceForm::Fixed ? decided_ : !decided_ && !continued_ && !ampersand_;
  }
  // Fixed form, between units: a statement's initial line was taken and is
  // judged on the next initial line; as no statement stands between units,
  // it begins one.
  bool start_waits() const {
    return form_ == SourceForm::Fixed && nesting_.at_top_level() && !decided_ && !text_.empty();
  }
  // Someone wants the modules a unit uses, so USE statements matter.
  bool uses_matter() const { return modules_.listening(); }

  // A unit reported started has not ended: at the end of the input it ends
  // with the last line. One still waiting to be reported has no lines.
  bool unit_open() const { return !nesting_.at_top_level() && !pending_start_; }

  // The last line taken ended a unit and began the next, which is reported
  // on the line after it.
  bool start_pending() const { return pending_start_; }

  // The input ended: a statement that waited for continuation lines is
  // judged, and the verdict of that is returned (valid as take_line's).
  const LineVerdict& finish_input() {
    finish();
    return verdict_;
  }

  // The module statements of the lines taken from now on go to `facts`.
  void tell_modules(ModuleFacts* facts) { modules_.tell(facts); }

 private:
  bool take_quiet_fixed_line(std::string_view line, bool line_may_hold);
  bool take_quiet_free_line(std::string_view line, bool line_may_hold);
  bool take_quiet_statement(std::string_view statement, std::size_t start, bool line_may_hold);
  bool skims_quietly(std::string_view statement, std::size_t from, bool line_may_hold);
  void take_free_line(std::string_view line);
  void take_fixed_line(std::string_view line);
  void pass_plain_statement(std::string_view text, std::size_t& start);
  void scan(std::string_view text, std::size_t from);
  std::size_t skim(std::string_view text, std::size_t from);
  void collect(std::string_view text);
  void end_statement();
  void decide();
  void finish();

  SourceForm form_;
  DisabledLines disabled_;
  StatementText text_;
  UnitNesting nesting_;
  LineVerdict verdict_;
  char quote_ = 0;          // a character constant is open across the line end
  bool continued_ = false;  // free form: the line ended in "&"
  bool ampersand_ = false;  // free form: "&" seen, nothing significant after it yet
  // The statement needs no judging any more, and its text is not kept: in
  // fixed form it was judged on its initial line; in either form its first
  // letters showed that it changes nothing (plain_body_statement).
  bool decided_ = false;
  // A unit that began after another's END on the same line: that line went
  // with the first unit, so this one is reported on the next line.
  bool pending_start_ = false;
  bool first_line_ = true;  // a byte-order mark may begin it
  // Fixed form: the initial line of the statement going on ended a unit, so
  // its continuation lines join that unit.
  bool ended_on_initial_line_ = false;
  WholeName pending_name_;
  UnitKind pending_kind_ = UnitKind::MainProgram;
  ModuleStatements modules_{form_};
};

}  // namespace unitsplit
