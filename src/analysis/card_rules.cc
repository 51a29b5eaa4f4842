#include "analysis/card_rules.h"

#include <algorithm>

#include "analysis/card_columns.h"
#include "analysis/card_image.h"
#include "analysis/include_line.h"
#include "analysis/line_class.h"
#include "analysis/line_text.h"
#include "analysis/reading_signs.h"
#include "analysis/statement_image.h"
#include "analysis/unit_name.h"

namespace unitsplit {

namespace {

// Column 6 of the card marks a continuation line; a line with nothing in
// columns 1 to 72 is a comment line, as one with a comment mark is.
constexpr std::size_t kMarkIndex = card_columns::kContinuationColumn - 1;

bool is_blank_card(const CardImage& card) { return view(card).find_first_not_of(kBlank) == std::string_view::npos; }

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

// Until a unit has been found that later Fortran ends early, a line of that
// END is stopped at too, for the hint.
bool ends_or_later(std::string_view text) {
  return may_be_end_line(text) && (is_end_line(text) || is_later_end_line(text));
}
bool ends_or_includes_or_later(std::string_view text) { return ends_unit_or_includes(text) || ends_or_later(text); }

}  // namespace

// Inside a unit the END test reads the text itself; the first look rules
// out nearly every line with a few tests. The line that starts a unit is not
// asked whether it is an END.
LineVerdict CardRules::take_line(std::string_view text) {
  LineVerdict verdict;
  if (facts_ != nullptr) {
    const std::string_view included = card_included_name(text);
    if (!included.empty()) facts_->includes_file(included);
  }
  if (unit_open_) {
    if (ends_unit(text)) {
      end_unit(verdict);
    } else if (!later_ends_told_ && may_be_end_line(text) && is_later_end_line(text)) [[unlikely]] {
      verdict.note = LineNote::LaterEnd;
      unit_has_later_end_ = true;
    }
    return verdict;
  }
  if (free_form_lines_ < kFreeFormLinesTold) [[unlikely]]
    verdict.note = note_free_form(text);
  if (naming_) [[unlikely]]
    verdict = noted(take_while_naming(text), verdict.note);
  else if (classify_text(text) == LineClass::Initial)
    verdict = noted(start_unit(text), verdict.note);
  if (unit_open_) ampersand_.forget();
  return verdict;
}

// Between units, where every line is read in turn: a line only free form
// holds, or one that shows such a line before it, or both.
LineNote CardRules::note_free_form(std::string_view text) {
  const bool before = ampersand_.take(text);
  const bool here = holds_free_form_only(text);
  if (!before) {
    free_form_lines_ += here ? 1 : 0;
    return here ? LineNote::FreeFormOnly : LineNote::None;
  }
  free_form_lines_ += here ? 2 : 1;
  noted_line_too_ = here;
  if (here) noted_line_ = quote_line(text);
  return LineNote::FreeFormOnlyBefore;
}

void CardRules::see_noted_lines(std::int64_t number, FirstLine& seen) const {
  seen.see_quoted(number - ampersand_.shown_back(), ampersand_.shown_text());
  if (noted_line_too_) seen.see_quoted(number, noted_line_);
}

LineVerdict CardRules::noted(LineVerdict verdict, LineNote note) {
  if (verdict.note == LineNote::None) verdict.note = note;
  return verdict;
}

// Only the first unit that later Fortran would have ended early is told
// of: once it ends, no line is noted for it again.
void CardRules::end_unit(LineVerdict& verdict) {
  verdict.ends_unit = true;
  unit_open_ = false;
  later_ends_told_ = later_ends_told_ || unit_has_later_end_;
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
  unit_has_later_end_ = false;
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
  if (ends_unit(text)) end_unit(verdict);
  return verdict;
}

LineVerdict CardRules::named_start() {
  LineVerdict verdict = waiting_start_;
  verdict.name = make_whole_name(trimmed_view(continued_name_.name()));
  naming_ = false;
  unit_open_ = true;
  unit_has_later_end_ = false;
  return verdict;
}

LineVerdict CardRules::take_end_of_input() {
  if (!naming_) return {};
  return named_start();
}

// Until a unit has been found that later Fortran ends early, a line of that
// END is left for take_line too; it passes the same first look.
std::int64_t CardRules::copy_unit_records(SourceFile& source, OutputFile& out) {
  if (!unit_open_) return 0;
  const StopLook look = facts_ != nullptr ? kEndOrIncludeLook : kEndLineLook;
  const StopTest stop = facts_ != nullptr ? (later_ends_told_ ? ends_unit_or_includes : ends_or_includes_or_later)
                                          : (later_ends_told_ ? ends_unit : ends_or_later);
  return static_cast<std::int64_t>(source.copy_lines(out, stop, look, copier_));
}

}  // namespace unitsplit
