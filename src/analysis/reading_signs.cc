/*
 * Judges source lines by their columns and first characters, to find signs that a source is in
 * another form or a later Fortran than the one it is read as. The free functions look at one line
 * alone; AmpersandSign keeps state from line to line, since a trailing "&" means something only
 * once the next statement line is seen. FreeFormSigns gives each line to both free-form checks and
 * gathers the hits in one FirstLine, so its lines must come in order, numbered without gaps.
 */
#include "analysis/reading_signs.h"

#include <cstddef>

#include "analysis/card_columns.h"
#include "analysis/line_class.h"
#include "analysis/line_text.h"

namespace unitsplit {

namespace {

constexpr char kTab = '\t';
constexpr std::size_t kLabelWidth = card_columns::kLabelWidth;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// The statement field as the card has it: after a TAB in the label field,
// or from column 7, to column 72.
std::string_view statement_field(std::string_view text) {
  std::size_t start = kLabelWidth;
  for (std::size_t i = 0; i < kLabelWidth && i < text.size(); ++i) {
    if (text[i] == kTab) {
      start = i + 1;
      break;
    }
  }
  // A line that ends inside the label field has no statement, and substr would throw for a start
  // past the end.
  if (start >= text.size()) return {};
  return text.substr(start, card_columns::kStatementWidth);
}

}  // namespace

QuotedLine quote_line(std::string_view line) {
  QuotedLine quoted;
  const std::size_t first = line.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return quoted;
  line = line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
  for (char c : line.substr(0, QuotedLine::kCapacity)) {
    // A control byte would reach the terminal as it stands.
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    quoted.chars[quoted.length++] = control ? '?' : c;
  }
  return quoted;
}

// Read a character at a time, blanks skipped: END, then "!" or ";" or the
// first letters of a unit's keyword. END alone is the card rules' own end.
bool is_later_end_line(std::string_view text) {
  constexpr std::string_view kEnd = "END";
  constexpr std::string_view kKinds[] = {"SUBROUTINE", "FUNCTION", "PROGRAM", "BLOCKDATA"};
  // The length of SUBROUTINE, the longest kind: further letters cannot change the answer.
  constexpr std::size_t kLongest = 10;
  char after[kLongest];
  std::size_t matched = 0;
  std::size_t kept = 0;
  for (char c : statement_field(text)) {
    if (c == ' ') continue;
    if (matched < kEnd.size()) {
      if (upper(c) != kEnd[matched]) return false;
      ++matched;
      continue;
    }
    // The statement columns of a comment or continuation line can spell END SUBROUTINE too, so a
    // match counts only on an initial line. That is asked last, for the few lines that get this
    // far.
    if (kept == 0 && (c == '!' || c == ';')) return classify_text(text) == LineClass::Initial;
    after[kept++] = upper(c);
    if (kept == kLongest) break;
  }
  if (kept == 0) return false;
  const std::string_view rest(after, kept);
  for (std::string_view kind : kKinds) {
    // A prefix is enough, since a unit name may follow: END PROGRAM P is held as PROGRAMP.
    if (rest.starts_with(kind)) return classify_text(text) == LineClass::Initial;
  }
  return false;
}

bool holds_free_form_only(std::string_view text) {
  if (text.empty()) return false;
  const char first = text[0];
  if (first == 'C' || first == 'c' || first == 'D' || first == 'd' || first == '*' || first == '$' || first == '#' ||
      first == '!' || first == kTab)
    return false;
  const std::size_t label_end = text.size() < kLabelWidth ? text.size() : kLabelWidth;
  bool letter_in_2_to_5 = false;
  bool text_in_2_to_6 = false;
  for (std::size_t i = 1; i < label_end; ++i) {
    const char c = text[i];
    if (c == kTab || c == '!') break;  // the label field ends, or a comment begins
    // Index 5 is column 6, where a fixed-form continuation mark may be a letter, so a letter there
    // is no sign by itself.
    if (i < kLabelWidth - 1 && is_letter(c)) letter_in_2_to_5 = true;
    if (c != ' ') text_in_2_to_6 = true;
  }
  // "end" passes by its n and d, "X=1" by the X with "=" in column 2; "X" alone and a lone "1" in
  // column 6 pass neither way.
  return letter_in_2_to_5 || (is_letter(first) && text_in_2_to_6);
}

namespace {

// A comment, blank or preprocessor line of fixed form: it continues
// nothing and breaks no continuation.
bool is_fixed_comment(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return true;
  const char c = text[0];
  return c == 'C' || c == 'c' || c == '*' || c == '!' || c == '#' || text[first] == '!';
}

bool is_fixed_continuation(std::string_view text) {
  for (std::size_t i = 0; i < kLabelWidth && i < text.size(); ++i) {
    if (text[i] == kTab) return i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
  }
  return text.size() >= kLabelWidth && text[kLabelWidth - 1] != ' ' && text[kLabelWidth - 1] != '0';
}

// The last byte that is no blank is "&", with no "!" before it.
bool ends_in_ampersand(std::string_view text) {
  const std::size_t last = text.find_last_not_of(" \t");
  return last != std::string_view::npos && text[last] == '&' && text.find('!') == std::string_view::npos;
}

}  // namespace

bool AmpersandSign::take(std::string_view text) {
  if (waiting_ >= 0) waiting_ += 1;
  if (is_fixed_comment(text)) return false;
  const bool shown = waiting_ > 0 && !is_fixed_continuation(text);
  // Saved before the wait is reset, because this same line may end in "&" and overwrite
  // waiting_text_ below.
  if (shown) [[unlikely]] {
    shown_back_ = waiting_;
    shown_text_ = waiting_text_;
  }
  waiting_ = -1;
  if (ends_in_ampersand(text)) [[unlikely]] {
    waiting_ = 0;
    waiting_text_ = quote_line(text);
  }
  return shown;
}

void FreeFormSigns::take(std::int64_t number, std::string_view text) {
  if (ampersand_.take(text)) seen_.see_quoted(number - ampersand_.shown_back(), ampersand_.shown_text());
  if (holds_free_form_only(text)) seen_.see(number, text);
}

bool is_define_line(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos || text[at] != '#') return false;
  at = text.find_first_not_of(" \t", at + 1);
  if (at == std::string_view::npos) return false;
  const std::string_view word = text.substr(at);
  for (std::string_view directive : {std::string_view("define"), std::string_view("undef")}) {
    if (!word.starts_with(directive)) continue;
    // The word must end here, so "#defined" is not taken for "#define".
    const std::size_t past = directive.size();
    if (word.size() == past || word[past] == ' ' || word[past] == kTab) return true;
  }
  return false;
}

}  // namespace unitsplit
