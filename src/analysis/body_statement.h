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

// The answer for most statements, from their first character alone and
// without a call: true when it is a letter that begins none of those
// statements (nor USE, when `uses_matter`), so that plain_body_statement
// would pass it; false when that must be asked.
inline bool plain_by_first_letter(char first, bool uses_matter) {
  const char c = first >= 'a' && first <= 'z' ? static_cast<char>(first - 32) : first;
  if (c < 'A' || c > 'Z') return false;
  const bool may_start = c == 'E' || c == 'T' || c == 'C' || c == 'I' || c == 'A' || (uses_matter && c == 'U');
  return !may_start;
}

}  // namespace unitsplit
