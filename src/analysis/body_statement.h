// Inside a unit before its CONTAINS, or in a type definition, no header
// counts: only END, CONTAINS, INTERFACE and TYPE statements can change what
// is open. Most statements there are told to be none of those from their
// first letters, and the modern scanner passes over them without reading
// them as statements.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/source_form.h"

namespace unitsplit {

// `text` is where a statement begins. The result is how much of `text` was
// looked at to see that the statement is no END, CONTAINS, INTERFACE or
// TYPE statement, nor a USE statement when `uses_matter` (someone wants the
// modules a unit uses), or kMayMatter when it may be one, when its first
// letters do not say (no letter comes first, past blanks and label digits),
// or when they may go on on the next line (free form "&"). The characters
// looked at are letters, digits and blanks only.
constexpr std::size_t kMayMatter = static_cast<std::size_t>(-1);
std::size_t plain_body_statement(std::string_view text, SourceForm form, bool uses_matter);

}  // namespace unitsplit
