#include "analysis/card_rules.h"

#include <algorithm>

#include "analysis/card_image.h"
#include "analysis/line_class.h"
#include "analysis/line_text.h"
#include "analysis/statement_image.h"
#include "analysis/unit_name.h"

namespace unitsplit {

namespace {

// The name of the unit whose first statement this line is: the only line of
// a unit that needs its statement image.
WholeName name_of_unit(std::string_view text) {
  const SourceLine line = make_field<kSourceLineWidth>(text);
  const UnitName name = name_unit(make_statement_image(make_card_image(line)));
  return make_whole_name(trimmed_view(name));
}

}  // namespace

// Inside a unit the END test reads the text itself; the first look rules
// out nearly every line with a few tests. The line that starts a unit is not
// asked whether it is an END.
LineVerdict CardRules::take_line(std::string_view text) {
  LineVerdict verdict;
  if (unit_open_) {
    if (may_be_end_line(text) && classify_text(text) == LineClass::Initial && is_end_text(text)) {
      verdict.ends_unit = true;
      unit_open_ = false;
    }
  } else if (classify_text(text) == LineClass::Initial) {
    verdict.starts_unit = true;
    verdict.name = name_of_unit(text);
    unit_open_ = true;
  }
  return verdict;
}

}  // namespace unitsplit
