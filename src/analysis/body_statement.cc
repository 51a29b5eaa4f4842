#include "analysis/body_statement.h"

#include <array>
#include <bit>
#include <cstdint>

#include "analysis/byte_search.h"

namespace unitsplit {

namespace {

using body_words::first_bytes;
using body_words::kBareEnd;
using body_words::kFirstLetters;
using body_words::kLetterKeys;
using body_words::kPackedEnd;
using body_words::kStartsByLetter;
using body_words::kWordStarts;
using body_words::PackedStart;
using body_words::start_for;

// A form feed is a blank to the statement.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool is_letter(char c) { return upper(c) >= 'A' && upper(c) <= 'Z'; }

// The first letters of all of them.
bool may_start_body_statement(char c) {
  c = upper(c);
  return c == 'E' || c == 'T' || c == 'C' || c == 'I' || c == 'A';
}

bool matters(std::string_view word) {
  if (word == kBareEnd) return true;
  for (const std::string_view start : kWordStarts)
    if (word.starts_with(start)) return true;
  return false;
}

// Letter by letter, blanks passed over, up to six letters.
std::size_t look_letter_by_letter(std::string_view text, std::size_t at, SourceForm form) {
  if (!may_start_body_statement(text[at])) return at + 1;
  std::array<char, kFirstLetters> letters{};
  std::size_t count = 0;
  for (; at < text.size() && count < kFirstLetters; ++at) {
    if (is_letter(text[at]))
      letters[count++] = upper(text[at]);
    else if (!is_blank(text[at]))
      break;
  }
  if (form == SourceForm::Free && at < text.size() && text[at] == '&') return kMayMatter;
  return matters(std::string_view(letters.data(), count)) ? kMayMatter : at;
}

// The same answer from eight bytes looked at together, for a statement
// whose first word stands whole in them (no blank inside it): its letters
// found all at once and compared with the one start they may begin, all
// tests made before one branch on them. Returns kLookCloser when a blank
// follows letters that may begin a start, so that the letters after the
// blank may make one.
constexpr std::size_t kLookCloser = kMayMatter - 1;

std::size_t look_at_eight(std::string_view text, std::size_t at, SourceForm form) {
  const std::uint64_t bytes = load_word(text.data() + at);
  // Bit 5 cleared makes a to z A to Z; other bytes change too, but only
  // letters are compared.
  const std::uint64_t upper_case = bytes & ~(kEveryByteOne * 0x20);
  const std::uint64_t low_seven = upper_case & (kEveryByteOne * 0x7F);
  const std::uint64_t from_a = low_seven + kEveryByteOne * (0x80 - 'A');
  const std::uint64_t past_z = low_seven + kEveryByteOne * (0x80 - 'Z' - 1);
  const std::uint64_t letters = from_a & ~past_z & ~bytes & kEveryHighBit;
  // Eight letters count as seven, which changes no answer and spares a
  // test for a word with no bit set.
  const std::uint64_t not_letters = (~letters & kEveryHighBit) | kEveryHighBit << 56;
  const auto count = static_cast<std::size_t>(std::countr_zero(not_letters)) / 8;
  const std::uint64_t word = upper_case & first_bytes(smaller(count, kFirstLetters));
  const PackedStart& start = start_for(word);
  const char after = text[at + count];  // count is at most 7
  // Fewer than six letters, then a blank: more letters may follow it. Then
  // an "&" in free form: they may follow on the next line.
  const bool short_word = count < kFirstLetters;
  const bool blank_after = short_word & is_blank(after);
  const bool goes_on = short_word & (form == SourceForm::Free) & (after == '&');
  const bool is_start = ((word & start.bytes) == start.letters) | (!blank_after & (word == kPackedEnd)) | goes_on;
  // Bools, not calls, on both sides of "|": both are computed, no branch.
  const bool begins_start = (start.letters & first_bytes(count)) == word;
  const bool begins_end = (kPackedEnd & first_bytes(count)) == word;
  const bool may_become = blank_after & (begins_start | begins_end);
  if (is_start | may_become) [[unlikely]]
    return is_start ? kMayMatter : kLookCloser;
  return at + count;
}

}  // namespace

// A USE statement is told by its first letter alone.
std::size_t plain_body_statement(std::string_view text, SourceForm form, bool uses_matter) {
  std::size_t at = 0;
  while (at < text.size() && (is_blank(text[at]) || is_digit(text[at]))) ++at;
  if (at == text.size() || !is_letter(text[at])) return kMayMatter;
  if (uses_matter && upper(text[at]) == 'U') return kMayMatter;
  if (text.size() - at >= sizeof(std::uint64_t)) {
    const std::size_t looked_at = look_at_eight(text, at, form);
    if (looked_at != kLookCloser) return looked_at;
  }
  return look_letter_by_letter(text, at, form);
}

}  // namespace unitsplit
