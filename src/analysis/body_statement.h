// Inside a unit before its CONTAINS, or in a type definition, no header
// counts: only END, CONTAINS, INTERFACE and TYPE statements can change what
// is open. Most statements there are told to be none of those from their
// first letters, and the modern scanner passes over them without reading
// them as statements.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// What plain_body_statement compares a word with, shared with the look at a
// whole line's first bytes (line_glance.h).
namespace body_words {

// The statements that matter in a body, by their first letters with blanks
// left out (the statement text drops every blank of fixed form; in free
// form a keyword holds none, so leaving them out can only make more
// statements look as if they matter, never fewer). Six letters tell END IF
// and END DO from END INTERFACE and END TYPE. "END" must be the whole word:
// a bare END, or END followed by no letter; the others begin the word.
constexpr std::size_t kFirstLetters = 6;
constexpr std::string_view kBareEnd = "END";
constexpr std::string_view kWordStarts[] = {
    "ENDPRO", "ENDMOD", "ENDSUB", "ENDFUN", "ENDBLO", "ENDINT", "ENDTYP", "TYPE", "CONTAI", "INTERF", "ABSTRA",
};

// Words as the low bytes of a 64-bit word, the first lowest.
constexpr std::uint64_t pack(std::string_view word) {
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < word.size(); ++i) packed |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
  return packed;
}

constexpr std::uint64_t first_bytes(std::size_t count) {
  return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// The starts above by their first letter, and those after END by their
// fourth: one each, so that a word is compared with one start only, found
// with no branch. The low five bits of a letter are 1 to 26; 0, no letter,
// and the letters that begin none have the start 0xFF, which no letter
// matches.
struct PackedStart {
  std::uint64_t letters = 0xFF;
  std::uint64_t bytes = 0xFF;  // first_bytes of its length
};
constexpr std::size_t kLetterKeys = 32;

constexpr std::array<PackedStart, 2 * kLetterKeys> kStartsByLetter = [] {
  std::array<PackedStart, 2 * kLetterKeys> table{};
  for (const std::string_view start : kWordStarts) {
    const bool after_end = start.starts_with(kBareEnd);
    const char key = start[after_end ? kBareEnd.size() : 0];
    table[(after_end ? kLetterKeys : 0) + (key & 31)] = {pack(start), first_bytes(start.size())};
  }
  return table;
}();
constexpr std::uint64_t kPackedEnd = pack(kBareEnd);
constexpr std::uint64_t kEndBytes = first_bytes(kBareEnd.size());

// The start a word of upper-case letters may be or become: the one of its
// first letter, or after END the one of its fourth.
inline const PackedStart& start_for(std::uint64_t word) {
  const bool after_end = (word & kEndBytes) == kPackedEnd;
  const std::uint64_t key_letter = word >> (after_end ? 8 * kBareEnd.size() : 0);
  return kStartsByLetter[(after_end ? kLetterKeys : 0) + (key_letter & 31)];
}

}  // namespace body_words

}  // namespace unitsplit
