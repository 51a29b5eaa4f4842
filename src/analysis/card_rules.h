// The card rules of FORTRAN 77 decks: a unit starts at its first initial
// line (named by its header, or MAIN) and ends at an END statement on an
// initial line of its own. Names have at most 8 characters; files are
// NAME.FOR, then NAME.001 to NAME.999, each listed as NAME.OBJ; lines are
// written as records.
#pragma once

#include <string_view>

#include "analysis/split_rules.h"
#include "analysis/statement_image.h"
#include "analysis/unit_name.h"
#include "records/record_copy.h"

namespace unitsplit {

class CardRules final : public SplitRules {
 public:
  // `copier` is the form of the bulk copy (records/record_copy.h): the
  // widest that runs, unless a test holds another to it.
  explicit CardRules(RecordCopier copier = best_copier()) : copier_(copier) {}
  // `text` is a line as the card reading rule gives it: at most 128
  // characters, the columns past its end blank.
  // A header that names nothing on its initial line (SUBROUTINE alone) is
  // named from its continuation lines: its unit's start is told on the
  // first line after them, the lines before it still held, so that the
  // unit begins at its header as any other (or at the input's end).
  LineVerdict take_line(std::string_view text) override;
  LineVerdict take_end_of_input() override;
  bool start_waits() const override { return naming_; }
  const RuleSet& rule_set() const override { return kRuleSet; }
  // Inside a unit only the END test reads a line, and it needs the line
  // alone: the records that do not end the unit are copied many at a time
  // (SourceFile::copy_lines). When facts are wanted the copy stops at the
  // INCLUDE lines too, which take_line then tells.
  std::int64_t copy_unit_records(SourceFile& source, OutputFile& out) override;
  UnitFileName file_name(std::string_view unit_name, int number) const override {
    return card_unit_file_name(unit_name, number);
  }
  UnitFileName object_name(std::string_view unit_name, const UnitFileName&) const override {
    return object_file_name(unit_name);
  }
  // The card rules know no modules: they tell the INCLUDE lines only, each
  // of which is then taken by take_line, none copied many at a time.
  void tell_modules(ModuleFacts* facts) override { facts_ = facts; }
  // The line ending in "&" that the last line showed, and that line too
  // when it only free form holds.
  void see_noted_lines(std::int64_t number, FirstLine& seen) const override;

 private:
  static constexpr RuleSet kRuleSet{};

  // The lines that only free form holds are noted up to this many.
  static constexpr int kFreeFormLinesTold = kFreeFormLinesForHint;

  LineVerdict start_unit(std::string_view text);
  void end_unit(LineVerdict& verdict);
  static LineVerdict noted(LineVerdict verdict, LineNote note);
  LineVerdict take_while_naming(std::string_view text);
  LineNote note_free_form(std::string_view text);
  LineVerdict named_start();

  RecordCopier copier_;
  bool unit_open_ = false;
  ModuleFacts* facts_ = nullptr;
  // For the hints: a line of the open unit ends it in later Fortran; the
  // first unit that had one is over; the lines noted as free form.
  bool unit_has_later_end_ = false;
  bool later_ends_told_ = false;
  int free_form_lines_ = 0;
  // Only the lines between units are read one after the other: a line
  // ending in "&" that opens a unit shows nothing, since the next is not
  // read. The line noted with the one before it (FreeFormOnlyBefore).
  AmpersandSign ampersand_;
  bool noted_line_too_ = false;
  QuotedLine noted_line_;
  // A header's name waits for its continuation lines; the verdict that
  // starts its unit is kept meanwhile.
  bool naming_ = false;
  LineVerdict waiting_start_;
  ContinuedName continued_name_;
};

}  // namespace unitsplit
