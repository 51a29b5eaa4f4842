// Most lines of a unit's body are seen to change nothing from their first
// bytes alone: comments, blank lines, continuations and statements whose
// first word begins no statement that matters there. Each look here is made
// with no branch on what kind of line it is, since a source mixes the kinds
// at random and each such branch would be guessed wrong at every turn. The
// first look is the cheapest, for the most common kinds; the second, on the
// line's first bytes as masks, takes most of the others.
//
// A form feed is a blank to the statement, but none of these looks reads
// it as one: a line that holds one is never passed (the lines without a
// byte that may be a state byte hold none, and the look at the others stops
// at it).
//
// Every look is made for a scanner that ModernScanner::glance_ready says is
// ready. A true answer says that the scanner's quiet test would take the
// line and change nothing at all, so that the line need not be given to it;
// false says nothing, and the line must be taken the ordinary way. Bytes
// past the line's end may be read (each look says how many from its start),
// and a look may then see the next line's bytes: a fixed-form line shorter
// than its label field, with no TAB in it, is a blank line whatever it
// holds, and whatever those bytes make of it the answer is right.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "analysis/byte_search.h"
#include "analysis/card_columns.h"
#include "analysis/first_word.h"
#include "analysis/source_form.h"
#include "vector/glance_masks.h"

namespace unitsplit {

namespace line_glance {

constexpr std::size_t kLabelWidth = card_columns::kLabelWidth;          // label field and continuation column
constexpr std::size_t kStatementWidth = card_columns::kStatementWidth;  // columns 7 to 72
constexpr std::uint64_t kBlanks = kEveryByteOne * ' ';

// Whether eight bytes begin with a line end: LF, or CR and LF (a CR alone
// is text).
inline bool at_line_end(std::uint64_t word) { return ((word & 0xFF) == '\n') | ((word & 0xFFFF) == 0x0A0D); }

// The high bit of each of the eight bytes that is neither a blank nor a
// TAB.
inline std::uint64_t nonblank_bytes(std::uint64_t word) {
  return ~(bytes_equal(word, ' ') | bytes_equal(word, '\t')) & kEveryHighBit;
}

// The same for the bytes that are no digit either: a free-form statement's
// label is passed over as plain_body_statement passes it.
inline std::uint64_t past_label_bytes(std::uint64_t word) {
  const std::uint64_t from_zero = (word & (kEveryByteOne * 0x7F)) + kEveryByteOne * (0x80 - '0');
  const std::uint64_t past_nine = (word & (kEveryByteOne * 0x7F)) + kEveryByteOne * (0x80 - '9' - 1);
  const std::uint64_t digits = from_zero & ~past_nine & ~word & kEveryHighBit;
  return nonblank_bytes(word) & ~digits;
}

inline std::size_t first_byte(std::uint64_t high_bits) {
  return static_cast<std::size_t>(std::countr_zero(high_bits | kEveryHighBit << 56)) / 8;
}

// The position of the first byte from `from` on that is no blank, or the
// last one that leaves eight bytes of the masks for the word there, a blank
// then, which no word begins with.
inline std::size_t first_nonblank(const GlanceMasks& masks, std::size_t from) {
  constexpr std::size_t kLastStart = kGlanceReach - sizeof(std::uint64_t);
  return std::min<std::size_t>(from + static_cast<std::size_t>(std::countr_zero(~masks.blank >> from | 0x80000000U)),
                               kLastStart);
}

// Whether the bytes [from, to) of `line` of a statement taken as decided,
// with no character constant open at `from`, read as the scanner's skim
// reads them, leave none open and hold no ";" outside a constant, which
// would start another statement; a "!" outside a constant ends them (the
// rest is a comment). In free form no "&" may come at all, and in either
// form no form feed, which the look before took for no blank. kSearchBlock
// bytes past `to` can be read.
inline bool skims_closed(const char* line, std::size_t from, std::size_t to, SourceForm form) {
  char quote = 0;
  for (std::size_t block = from; block < to; block += kSearchBlock) {
    unsigned hits = glance_stop_mask(line + block);
    if (to - block < kSearchBlock) hits &= (1U << (to - block)) - 1;
    for (; hits != 0; hits &= hits - 1) {
      const char c = line[block + static_cast<std::size_t>(std::countr_zero(hits))];
      if ((form == SourceForm::Free && c == '&') || c == kFormFeed) return false;
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '!') {
        return true;
      } else if (c == ';') {
        return false;
      } else if (c != '&') {
        quote = c;
      }
    }
  }
  return quote == 0;
}

// Whether plain_body_statement passes the statement that begins at `start`
// of the line at `line` (at most kGlanceReach - 8), the masks being the
// line's: the first word, whole within the eight bytes there, is compared
// with the one start it may be or begin (first_word_passed); for END and
// blanks, the word after the blanks too, whole within the masks, as
// plain_body_statement reads them: the six letters compared are END and
// that word's first three (END IF, END DO). That is the one branch: the
// loads it takes would make every other statement wait.
inline bool statement_passed_in_masks(const char* line, const GlanceMasks& masks, std::size_t start,
                                      const FirstWords& words) {
  using namespace body_words;
  const std::uint64_t bytes = load_word(line + start);
  const auto count = static_cast<unsigned>(std::countr_zero(~(masks.letter >> start) | 0x80U));
  const bool blank_after = ((masks.blank >> (start + count)) & 1) != 0;
  const bool end_then_blank = (count == kBareEnd.size()) & ((bytes & 0xDF'DFDF) == kPackedEnd) & blank_after;
  if (!end_then_blank) [[likely]]
    return first_word::passed(bytes, count, blank_after, words);
  // The word after the blanks, when it begins where the masks still hold
  // its eight bytes (first_nonblank stops short of a later one).
  const std::size_t next = first_nonblank(masks, start + kBareEnd.size());
  const bool found = (next > start + kBareEnd.size()) & (((masks.blank >> next) & 1) == 0);
  const std::uint64_t word = load_word(line + next);
  const unsigned next_count = std::min(static_cast<unsigned>(std::countr_zero(~(masks.letter >> next) | 0x80U)), 3U);
  const bool next_blank_after = (next_count < 3) & (((masks.blank >> (next + next_count)) & 1) != 0);
  return found & first_word::passed(kPackedEnd | word << 24, 3 + next_count, next_blank_after, words);
}

}  // namespace line_glance

namespace line_glance {

// What the first look asks of a fixed-form line's column 1 and column 6.
constexpr std::uint8_t kEndsLine = 1;    // column 1: a comment mark, or the LF of an empty line
constexpr std::uint8_t kMayEndLine = 2;  // column 1: a CR, which ends an empty line when an LF follows
constexpr std::uint8_t kMarks = 4;       // column 6: a continuation mark (no blank, "0" or TAB)
constexpr std::array<std::uint8_t, 256> kColumnClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (std::uint8_t& c : classes) c = kMarks;
  for (const char c : {' ', '0', '\t'}) classes[static_cast<unsigned char>(c)] = 0;
  for (const char c : {'C', 'c', '*', '\n'}) classes[static_cast<unsigned char>(c)] |= kEndsLine;
  classes['\r'] |= kMayEndLine;
  return classes;
}();

}  // namespace line_glance

// The first look at a fixed-form line that holds no byte that may be a
// state byte (may_be_state_byte): a comment, an empty line, a continuation
// whose label field is blank, or a statement that begins in column 7 after
// six blanks and that its first two bytes show to be passed (plain_pair).
// Eight bytes from `line` are read.
inline bool fixed_line_passes_at_first_look(const char* line, const FirstWords& words) {
  using namespace line_glance;
  const std::uint64_t first = load_word(line);
  const auto* const bytes = reinterpret_cast<const unsigned char*>(line);
  const std::uint8_t column_1 = kColumnClasses[bytes[0]];
  const bool empty_or_comment = ((column_1 & kEndsLine) != 0) | (((column_1 & kMayEndLine) != 0) & (bytes[1] == '\n'));
  // Columns 1 to 5, and 1 to 6, blank: the first five or six bytes of
  // `first`, its lowest, shifted to the top.
  const bool five_blanks = first << 24 == kBlanks << 24;
  const bool six_blanks = first << 16 == kBlanks << 16;
  const bool continuation = five_blanks & ((kColumnClasses[bytes[5]] & kMarks) != 0);
  const bool statement = six_blanks & words.plain_pair(line[6], line[7]);
  return empty_or_comment | continuation | statement;
}

// The second and widest look at such a line: a comment or blank line, a
// continuation, or a statement that statement_passed_in_masks passes,
// wherever a label, a TAB in the label field and blanks put it in the first
// kGlanceReach bytes of the line, which are read.
inline bool fixed_line_passes_at_a_glance(const char* line, const FirstWords& words) {
  using namespace line_glance;
  constexpr std::uint32_t kLabelField = 0x3F;
  const GlanceMasks masks = glance_masks(line);
  const char column_1 = line[0];
  const bool comment = (column_1 == 'C') | (column_1 == 'c') | (column_1 == '*');
  // A TAB in the label field starts the statement after it; else column 7
  // does, and column 6 marks a continuation.
  const std::uint32_t tabs = masks.tab & kLabelField;
  const auto field = static_cast<std::size_t>(std::countr_zero(tabs | 0x20U)) + 1;
  const char mark = line[kLabelWidth - 1];
  const bool continuation = (tabs == 0) & (mark != ' ') & (mark != '0');
  const std::size_t start = first_nonblank(masks, field);
  // The line end is no blank: a statement field blank to it ends there.
  const bool blank_field = at_line_end(load_word(line + start));
  return comment | continuation | blank_field | statement_passed_in_masks(line, masks, start, words);
}

// A fixed-form line that may hold state bytes, `text_size` bytes before its
// line end, kSearchBlock bytes past which can be read (and kGlanceReach from
// its start): a comment, or a continuation or statement as the widest look
// takes them, whose constants are followed as the quiet test follows them
// and must all close on the line. A preprocessor line and one shorter than
// eight bytes go the ordinary way. (A "!" in the label field makes a
// comment, which is passed whatever the look makes of the rest.)
inline bool fixed_line_passes_with_state_bytes(const char* line, std::size_t text_size, const FirstWords& words) {
  using namespace line_glance;
  constexpr std::uint32_t kLabelField = 0x3F;
  const char column_1 = line[0];
  if (column_1 == 'C' || column_1 == 'c' || column_1 == '*' || column_1 == '!') return true;
  if (text_size < sizeof(std::uint64_t) || column_1 == '#') return false;
  const GlanceMasks masks = glance_masks(line);
  const std::uint32_t tabs = masks.tab & kLabelField;
  const auto field = static_cast<std::size_t>(std::countr_zero(tabs | 0x20U)) + 1;
  const std::size_t field_end = std::min(text_size, field + kStatementWidth);
  const char mark = line[kLabelWidth - 1];
  if (tabs == 0 && mark != ' ' && mark != '0') return skims_closed(line, field, field_end, SourceForm::Fixed);
  const std::size_t start = first_nonblank(masks, field);
  if (start >= field_end) return true;  // a blank statement field
  const std::uint64_t statement = load_word(line + start);
  return first_word_passed(statement, masks.letter >> start, masks.blank >> start, words) &&
         skims_closed(line, start, field_end, SourceForm::Fixed);
}

// The first look at a free-form line that holds no byte that may be a state
// byte: a blank line, or a statement that begins in the first eight bytes of
// the line, past a label, and that its first two bytes show to be passed.
// Sixteen bytes from `line` are read. (A label with nothing after it leaves
// a line end for the first two bytes, which are never passed.)
inline bool free_line_passes_at_first_look(const char* line, const FirstWords& words) {
  using namespace line_glance;
  const std::uint64_t first = load_word(line);
  const std::uint64_t nonblank = nonblank_bytes(first);
  const std::size_t start = first_byte(past_label_bytes(first));
  const bool passed = words.plain_pair(line[start], line[start + 1]);
  const bool blank_line = at_line_end(load_word(line + first_byte(nonblank)));
  return ((nonblank != 0) & blank_line) | passed;
}

// The second and widest look at such a line: a blank line, or a statement
// that statement_passed_in_masks passes, past blanks and a label (within
// the eight bytes from its first nonblank byte) in the first kGlanceReach
// bytes of the line, which are read.
inline bool free_line_passes_at_a_glance(const char* line, const FirstWords& words) {
  using namespace line_glance;
  constexpr std::size_t kLastStart = kGlanceReach - sizeof(std::uint64_t);
  const GlanceMasks masks = glance_masks(line);
  const std::size_t start = first_nonblank(masks, 0);
  const std::uint64_t first = load_word(line + start);
  const std::size_t statement = std::min(start + first_byte(past_label_bytes(first)), kLastStart);
  const bool blank_line = at_line_end(first);
  const bool passed = statement_passed_in_masks(line, masks, statement, words);
  return blank_line | passed;
}

// A free-form line that may hold state bytes, under the terms of
// fixed_line_passes_with_state_bytes: a "!" comment, or a statement as the
// widest look takes it whose constants all close on the line. One with an
// "&" in it, which may go on on the next line, goes the ordinary way.
inline bool free_line_passes_with_state_bytes(const char* line, std::size_t text_size, const FirstWords& words) {
  using namespace line_glance;
  if (line[0] == '#') return false;
  const GlanceMasks masks = glance_masks(line);
  const std::size_t start = first_nonblank(masks, 0);
  if (start >= text_size || line[start] == '!') return true;
  const std::uint64_t statement = load_word(line + start);
  return first_word_passed(statement, masks.letter >> start, masks.blank >> start, words) &&
         skims_closed(line, start, text_size, SourceForm::Free);
}

}  // namespace unitsplit
