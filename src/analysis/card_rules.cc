#include "analysis/card_rules.h"

#include <algorithm>

#include "analysis/card_columns.h"
#include "analysis/card_image.h"
#include "analysis/line_class.h"
#include "analysis/line_text.h"
#include "analysis/statement_image.h"
#include "analysis/unit_name.h"

namespace unitsplit {

namespace {

// Column 6 of the card marks a continuation line; a line with nothing in
// columns 1 to 72 is a comment line, as one with a comment mark is.
constexpr std::size_t kMarkIndex = card_columns::kContinuationColumn - 1;

bool is_blank_card(const CardImage& card) { return view(card).find_first_not_of(kBlank) == std::string_view::npos; }

}  // namespace

// Inside a unit the END test reads the text itself; the first look rules
// out nearly every line with a few tests. The line that starts a unit is not
// asked whether it is an END.
LineVerdict CardRules::take_line(std::string_view text) {
  LineVerdict verdict;
  if (unit_open_) {
    if (ends_unit(text)) {
      verdict.ends_unit = true;
      unit_open_ = false;
    }
  } else if (naming_) [[unlikely]] {
    return take_while_naming(text);
  } else if (classify_text(text) == LineClass::Initial) {
    return start_unit(text);
  }
  return verdict;
}

// The name and role of the unit whose first statement this line is: the
// only line of a unit that needs its statement image. A header that names
// nothing here waits for the lines that follow.
LineVerdict CardRules::start_unit(std::string_view text) {
  const StatementImage statement = make_statement_image(make_card_image(make_field<kSourceLineWidth>(text)));
  LineVerdict verdict;
  verdict.starts_unit = true;
  verdict.kind = unit_kind(statement);
  verdict.role = build_role_of_kind(verdict.kind);
  const UnitName name = name_unit(statement);
  if (is_blank_name(name)) {
    naming_ = true;
    waiting_start_ = verdict;
    continued_name_ = ContinuedName(statement);
    return {};
  }
  verdict.name = make_whole_name(trimmed_view(name));
  unit_open_ = true;
  return verdict;
}

// Comment lines between the continuations are passed over; the first line
// that is neither starts the unit, and is its own next line: it may be its
// END.
LineVerdict CardRules::take_while_naming(std::string_view text) {
  const CardImage card = make_card_image(make_field<kSourceLineWidth>(text));
  if (classify_text(text) == LineClass::Comment || is_blank_card(card)) return {};
  const char mark = card[kMarkIndex];
  if (mark != kBlank && mark != '0') {
    continued_name_.add(make_statement_image(card));
    return {};
  }
  LineVerdict verdict = named_start();
  if (ends_unit(text)) {
    verdict.ends_unit = true;
    unit_open_ = false;
  }
  return verdict;
}

LineVerdict CardRules::named_start() {
  LineVerdict verdict = waiting_start_;
  verdict.name = make_whole_name(trimmed_view(continued_name_.name()));
  naming_ = false;
  unit_open_ = true;
  return verdict;
}

LineVerdict CardRules::take_end_of_input() {
  if (!naming_) return {};
  return named_start();
}

std::int64_t CardRules::copy_unit_records(SourceFile& source, OutputFile& out) {
  if (!unit_open_) return 0;
  return static_cast<std::int64_t>(source.copy_lines(
      out, [](std::string_view text) { return ends_unit(text); }, kEndLineLook));
}

}  // namespace unitsplit
