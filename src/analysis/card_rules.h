// The card rules of FORTRAN 77 decks: a unit starts at its first initial
// line (named by its header, or MAIN) and ends at an END statement on an
// initial line of its own. Names have at most 8 characters; files are
// NAME.FOR, then NAME.001 to NAME.999, each listed as NAME.OBJ; lines are
// written as records.
#pragma once

#include <string_view>

#include "analysis/split_rules.h"
#include "records/record_copy.h"

namespace unitsplit {

class CardRules final : public SplitRules {
 public:
  // `copier` is the form of the bulk copy (records/record_copy.h): the
  // widest that runs, unless a test holds another to it.
  explicit CardRules(RecordCopier copier = best_copier()) : copier_(copier) {}
  // `text` is a line as the card reading rule gives it: at most 128
  // characters, the columns past its end blank.
  LineVerdict take_line(std::string_view text) override;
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

 private:
  static constexpr RuleSet kRuleSet{};

  RecordCopier copier_;
  bool unit_open_ = false;
  ModuleFacts* facts_ = nullptr;
};

}  // namespace unitsplit
