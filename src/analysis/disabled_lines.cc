/*
 * Follows the nesting of conditionals inside an "#if 0" block, so that the block ends at its own
 * #else, #elif or #endif and not at an inner one.
 */
#include "analysis/disabled_lines.h"

namespace unitsplit {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view skip_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  return s;
}

// The directive's word and the rest after it: "#  if 0" gives "if", "0".
std::string_view directive_word(std::string_view line, std::string_view& rest) {
  // The line must not be empty: skips() sends only lines that begin with "#", which is dropped
  // here.
  const std::string_view s = skip_blanks(line.substr(1));
  std::size_t n = 0;
  while (n < s.size() && s[n] >= 'a' && s[n] <= 'z') ++n;
  rest = skip_blanks(s.substr(n));
  while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
  return s.substr(0, n);
}

}  // namespace

bool DisabledLines::skips_directive(std::string_view line) {
  std::string_view rest;
  const std::string_view word = directive_word(line, rest);
  const bool opens = word == "if" || word == "ifdef" || word == "ifndef";
  if (depth_ == 0) {
    if (word == "if" && rest == "0") depth_ = 1;
    return true;
  }
  // Inside the block "#ifdef X" takes the depth from 1 to 2, and its #endif back to 1, still
  // disabled.
  if (opens) ++depth_;
  if (word == "endif") --depth_;
  if (depth_ == 1 && (word == "else" || word == "elif")) depth_ = 0;
  return true;
}

}  // namespace unitsplit
