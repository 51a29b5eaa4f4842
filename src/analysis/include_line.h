// INCLUDE lines: the file a line has the compiler read in its place, named
// as written between the quotes, for a build to know what a unit's object
// is made of.
#pragma once

#include <string_view>

#include "analysis/source_form.h"

namespace unitsplit {

// The card rules: `text` is a line as they read it (at most 128 characters,
// the columns past its end blank). An initial line whose statement field,
// squeezed of blanks and upper-cased, begins INCLUDE and a quote names the
// file between that quote and the next; the name is the text's own, case
// and blanks kept. Empty for any other line, and for a name the field does
// not close or that holds a doubled quote.
std::string_view card_included_name(std::string_view text);

// The first look, for each line of a unit: false for every line whose
// statement does not begin with an I in column 7 (either case, after a TAB
// in the label field too), which no INCLUDE line is.
bool may_be_card_include(std::string_view text);

// The modern rules: `line` without its line end. INCLUDE 'name' or
// INCLUDE "name" as a statement of its own (in fixed form in columns 7 to
// 72, or after a TAB in the label field), or a preprocessor line
// #include "name"; #include <name> names a system header, which no build of
// the source makes. Empty for any other line.
std::string_view modern_included_name(std::string_view line, SourceForm form);

}  // namespace unitsplit
