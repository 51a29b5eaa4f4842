// Signs in single lines that the source is read by the wrong rules or in
// the wrong form: asked only of the few lines the rules look at closely,
// for the hints at the end of a run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unitsplit {

// A source line as a hint quotes it: without the blanks around it, control
// bytes shown as "?", cut to a length that fits a line of the error output.
struct QuotedLine {
  static constexpr std::size_t kCapacity = 60;
  std::array<char, kCapacity> chars{};
  std::uint8_t length = 0;

  std::string_view view() const { return {chars.data(), length}; }
};
QuotedLine quote_line(std::string_view line);

// The first line of a kind, by its number and text, and how many were seen.
struct FirstLine {
  std::int64_t number = 0;  // 0 while none was seen
  QuotedLine text;
  std::int64_t count = 0;

  void see(std::int64_t line_number, std::string_view line) { see_quoted(line_number, quote_line(line)); }
  // A line seen late, after a later one, still counts as the first.
  void see_quoted(std::int64_t line_number, const QuotedLine& quoted) {
    if (count++ == 0 || line_number < number) {
      number = line_number;
      text = quoted;
    }
  }
};

// A line as the card rules read it (at most 128 characters, the columns
// past its end blank) that later Fortran takes as the end of a unit and
// FORTRAN 77 does not: an initial line whose statement, blanks squeezed and
// case aside, is END SUBROUTINE, END FUNCTION, END PROGRAM or END BLOCK
// DATA (with or without a name), or END followed by "!" or ";".
bool is_later_end_line(std::string_view text);

// A line that no fixed-form source holds and a free-form one often does: a
// letter in columns 2 to 5, or a letter other than C, c, D and d in column
// 1 with more text in columns 2 to 6. Comment lines, preprocessor lines and
// the columns after a TAB that ends the label field are not looked at.
bool holds_free_form_only(std::string_view text);

// A line of a fixed-form reading that ends in "&" (not in a comment) and
// whose next line, comment and blank lines aside, is no continuation line:
// only free form holds it. Lines are taken in order, one after the other.
class AmpersandSign {
 public:
  // True when `text` shows the sign of the last line that ended in "&":
  // that line, shown_back() lines before this one, quoted as shown_text().
  bool take(std::string_view text);
  // The lines after the last one taken are not taken: a line ending in "&"
  // before them shows nothing.
  void forget() { waiting_ = -1; }
  std::int64_t shown_back() const { return shown_back_; }
  const QuotedLine& shown_text() const { return shown_text_; }

 private:
  std::int64_t waiting_ = -1;  // lines taken since the line ending in "&" that waits; -1: none
  QuotedLine waiting_text_;
  std::int64_t shown_back_ = 0;
  QuotedLine shown_text_;
};

// The lines of a fixed-form reading that only free form holds, taken in
// order: those holds_free_form_only finds, and those AmpersandSign finds.
class FreeFormSigns {
 public:
  void take(std::int64_t number, std::string_view text);
  const FirstLine& seen() const { return seen_; }

 private:
  FirstLine seen_;
  AmpersandSign ampersand_;
};

// A #define or #undef, the "#" in column 1 or after blanks.
bool is_define_line(std::string_view text);

}  // namespace unitsplit
