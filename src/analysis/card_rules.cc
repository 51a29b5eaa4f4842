#include "analysis/card_rules.h"

#include <algorithm>

#include "analysis/card_image.h"
#include "analysis/include_line.h"
#include "analysis/line_class.h"
#include "analysis/line_text.h"
#include "analysis/statement_image.h"
#include "analysis/unit_name.h"

namespace unitsplit {

namespace {

// The name and role of the unit whose first statement this line is: the
// only line of a unit that needs its statement image.
void name_unit_of(std::string_view text, LineVerdict& verdict) {
  const SourceLine line = make_field<kSourceLineWidth>(text);
  const StatementImage statement = make_statement_image(make_card_image(line));
  const UnitName name = name_unit(statement);
  verdict.name = make_whole_name(trimmed_view(name));
  verdict.kind = unit_kind(statement);
  verdict.role = build_role_of_kind(verdict.kind);
}

// The copy's look when the INCLUDE lines are told too: the END test's, and
// the word INC in column 7, whose letters may stand apart. An INCLUDE
// statement begins in column 7, the letters after its I each the next byte
// after any blanks; one after a TAB in the label field holds the TAB that
// the END test's look stops at.
constexpr StopLook kEndOrIncludeLook{.letter = kEndLineLook.letter,
                                     .other = kEndLineLook.other,
                                     .column = kEndLineLook.column,
                                     .also = 'i',
                                     .second = 'n',
                                     .third = 'c'};

bool ends_unit_or_includes(std::string_view text) { return ends_unit(text) || !card_included_name(text).empty(); }

}  // namespace

// Inside a unit the END test reads the text itself; the first look rules
// out nearly every line with a few tests. The line that starts a unit is not
// asked whether it is an END.
LineVerdict CardRules::take_line(std::string_view text) {
  LineVerdict verdict;
  if (facts_ != nullptr && may_be_card_include(text)) {
    const std::string_view included = card_included_name(text);
    if (!included.empty()) facts_->includes_file(included);
  }
  if (unit_open_) {
    if (ends_unit(text)) {
      verdict.ends_unit = true;
      unit_open_ = false;
    }
  } else if (classify_text(text) == LineClass::Initial) {
    verdict.starts_unit = true;
    name_unit_of(text, verdict);
    unit_open_ = true;
  }
  return verdict;
}

std::int64_t CardRules::copy_unit_records(SourceFile& source, OutputFile& out) {
  if (!unit_open_) return 0;
  if (facts_ != nullptr) {
    return static_cast<std::int64_t>(source.copy_lines(out, ends_unit_or_includes, kEndOrIncludeLook, copier_));
  }
  return static_cast<std::int64_t>(source.copy_lines(
      out, [](std::string_view text) { return ends_unit(text); }, kEndLineLook, copier_));
}

}  // namespace unitsplit
