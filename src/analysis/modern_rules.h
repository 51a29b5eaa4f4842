// The modern rules (--modern): Fortran 90 to 2018 units in fixed or free
// form, found by the modern scanner and named whole; files NAME.FOR or
// NAME.F90 by the form, then NAME.001.FOR to NAME.999.F90, each listed as
// its own object (NAME.001.OBJ). The lines are written exactly as read, so
// that the unit files together are the source, and a unit keeps the lines
// after its END that close a conditional it is inside.
#pragma once

#include <string_view>

#include "analysis/conditional_nesting.h"
#include "analysis/include_line.h"
#include "analysis/modern_scanner.h"
#include "analysis/source_form.h"
#include "analysis/split_rules.h"
#include "records/whole_line_reader.h"

namespace unitsplit {

class ModernRules final : public SplitRules {
 public:
  explicit ModernRules(SourceForm form) : scanner_(form), form_(form) {
    rule_set_.line_rule = LineRule::Whole;
    rule_set_.exact_lines = true;
    // Names such as CON and LINE are files like any other on the systems
    // the modern rules are for.
    rule_set_.reserves_device_names = false;
    rule_set_.card_decks_only = false;
    rule_set_.form = form;
    rule_set_.preprocessed = true;
    rule_set_.tells_modules = true;
  }
  const RuleSet& rule_set() const override { return rule_set_; }

  // What take_line does with a line the scanner takes quietly
  // (ModernScanner::take_quiet_line).
  bool take_quiet_line(std::string_view line, bool line_may_hold) {
    const std::string_view text = without_line_end(line);
    // An INCLUDE line is told by take_line.
    if (facts_ != nullptr && may_include(text) && !modern_included_name(text, form_).empty()) return false;
    if (!scanner_.take_quiet_line(text, line_may_hold)) return false;
    conditionals_.take_line(text);
    return true;
  }
  // `line` is a whole line with its line end, of any length.
  // Between units, lines are looked at for the hints too (note_between_units).
  LineVerdict take_line(std::string_view line) override {
    if (form_ == SourceForm::Fixed && lines_looked_at_ < kLinesLookedAt) [[unlikely]]
      look_for_free_form(line);
    return take_noted_line(line, note_of(line));
  }
  // A fixed-form statement that waited for continuation lines is judged.
  bool start_waits() const override { return scanner_.start_waits(); }
  LineVerdict take_end_of_input() override {
    LineVerdict verdict = scanner_.finish_input();
    if (verdict.starts_unit) conditionals_.unit_started();
    if (verdict.ends_unit) conditionals_.unit_ended();
    return verdict;
  }
  // The lines are found by one vector pass over `bytes`; a line with its
  // line end is what take_line is given. Most lines are passed at a glance
  // (line_glance.h), the others given to take_quiet_line and, when it does
  // not take them, to take_line.
  void take_unit_lines(std::string_view bytes, UnitLines& taken) override;
  UnitFileName file_name(std::string_view unit_name, int number) const override {
    return modern_unit_file_name(unit_name, number, form_);
  }
  UnitFileName object_name(std::string_view, const UnitFileName& file) const override {
    return modern_object_file_name(file);
  }
  void tell_modules(ModuleFacts* facts) override {
    scanner_.tell_modules(facts);
    facts_ = facts;
  }
  RuleFindings findings() const override {
    return {conditionals_.wrapping_count(), conditionals_.first_wrapping_line(), shared_lines_, first_shared_line_,
            free_form_.seen()};
  }

  // What the preprocessor's conditionals did around the units so far.
  const ConditionalNesting& conditionals() const { return conditionals_; }

 private:
  template <SourceForm kForm>
  void take_lines_in_form(std::string_view bytes, UnitLines& taken);
  // take_quiet_line, else take_line: true when the line's verdict says
  // nothing, else false with the line and its verdict in `taken`.
  [[gnu::noinline]] bool take_line_closely(std::string_view line, bool may_hold, UnitLines& taken);
  // The first look for an INCLUDE line: "#", or an I as the first byte that
  // is no blank.
  static bool may_include(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first != std::string_view::npos && (text[first] == '#' || (text[first] | 0x20) == 'i');
  }
  void tell_include(std::string_view text) {
    const std::string_view name = modern_included_name(text, form_);
    if (!name.empty()) facts_->includes_file(name);
  }
  void note_shared_line() {
    if (shared_lines_++ == 0) first_shared_line_ = conditionals_.lines();
  }
  // take_line, with the line's note found before.
  LineVerdict take_noted_line(std::string_view line, LineNote note) {
    const std::string_view text = without_line_end(line);
    if (facts_ != nullptr && may_include(text)) tell_include(text);
    LineVerdict verdict = scanner_.take_line(text);
    verdict.note = note;
    units_seen_ = units_seen_ || verdict.starts_unit;
    const bool joins = conditionals_.take_line(text) || verdict.joins_ended_unit;
    verdict.joins_ended_unit = joins && !verdict.starts_unit;
    if (verdict.ends_unit && scanner_.start_pending()) note_shared_line();
    if (verdict.starts_unit) conditionals_.unit_started();
    if (verdict.ends_unit) conditionals_.unit_ended();
    return verdict;
  }
  // A #define or #undef before the first unit. Only lines between units
  // are looked at: they are taken one at a time, whatever the blocks.
  LineNote note_between_units(std::string_view text);
  // In fixed form, the first kLinesLookedAt lines of the source are looked
  // at for lines only free form holds, each once, whichever way it is
  // taken: one line that take_line is given, or the whole lines at the
  // start of `bytes`, which take_unit_lines is given, before they are taken.
  static constexpr std::int64_t kLinesLookedAt = 200;
  void look_for_free_form(std::string_view line);
  void look_for_free_form_in(std::string_view bytes);
  LineNote note_of(std::string_view line) {
    return scanner_.unit_open() ? LineNote::None : note_between_units(without_line_end(line));
  }

  ModernScanner scanner_;
  ConditionalNesting conditionals_;
  SourceForm form_;
  RuleSet rule_set_;
  ModuleFacts* facts_ = nullptr;
  std::int64_t shared_lines_ = 0;
  std::int64_t first_shared_line_ = 0;
  bool units_seen_ = false;
  bool define_noted_ = false;
  std::int64_t lines_looked_at_ = 0;
  FreeFormSigns free_form_;
};

}  // namespace unitsplit
