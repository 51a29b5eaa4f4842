// The scanner passes over most lines without judging their statements. Here
// it is run beside the reference scanner, which finds the statements of the
// lines another way and judges every one, and both must give the same
// verdict on every line: on the sample sources and on many random lines
// made of the pieces that carry state or name a boundary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/byte_search.h"
#include "analysis/line_glance.h"
#include "analysis/modern_scanner.h"
#include "testing/facts_seen.h"
#include "testing/modern_scanner_reference.h"
#include "testing/random_modern_lines.h"

namespace unitsplit {
namespace {

std::string describe(const LineVerdict& v) {
  std::string s;
  if (v.starts_unit)
    s += "starts " + std::string(v.name.view()) + " role " + std::to_string(static_cast<int>(v.role)) + "; ";
  if (v.ends_unit) s += "ends; ";
  if (v.joins_ended_unit) s += "joins; ";
  if (v.too_deep) s += "too deep; ";
  return s.empty() ? "nothing" : s;
}

// How the scanner is given each line: to take_line alone, or first to
// take_quiet_line, as the rules do with a unit's lines in bulk (told
// whether the line holds a byte that may be a state byte), and to
// take_line only when it is not taken quietly (a quiet line says nothing);
// or, before that, not at all when the scanner is ready for a glance and a
// glance at the line passes it, as the rules pass most of a unit's lines.
enum class Taking { Plain, QuietFirst, GlanceFirst };

// The glances that pass the line at `at` (the line's text is `text`, its
// line end and the lines after it follow it in memory, kGlanceReach bytes
// and more), each as its letter: the first look, the second and widest, and
// the one for lines with state bytes.
std::string glances_passing(const char* at, std::string_view text, bool may_hold, SourceForm form, bool listening) {
  const FirstWords& words = first_words(listening);
  std::string passing;
  if (form == SourceForm::Fixed) {
    if (!may_hold && fixed_line_passes_at_first_look(at, words)) passing += 'f';
    if (!may_hold && fixed_line_passes_at_a_glance(at, words)) passing += 'w';
    if (fixed_line_passes_with_state_bytes(at, text.size(), words)) passing += 'c';
  } else {
    if (!may_hold && free_line_passes_at_first_look(at, words)) passing += 'f';
    if (!may_hold && free_line_passes_at_a_glance(at, words)) passing += 'w';
    if (free_line_passes_with_state_bytes(at, text.size(), words)) passing += 'c';
  }
  return passing;
}

// The first line where the two scanners disagree, with the lines up to it,
// or "" when they agree on all of them. With `listen` both also tell the
// module statements they find, which must be the same.
std::string first_difference(const Lines& lines, SourceForm form, bool listen = true, Taking taking = Taking::Plain) {
  ModernScanner fast(form);
  ReferenceScanner plain(form);
  FactsSeen fast_facts;
  FactsSeen plain_facts;
  if (listen) {
    fast.tell_modules(&fast_facts);
    plain.tell_modules(&plain_facts);
  }
  // The lines one after the other in memory, each with a line end, LF or
  // CR LF, as a glance reads them.
  std::string source;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    starts.push_back(source.size());
    source += lines[i] + (i % 3 == 1 ? "\n" : "\r\n");
  }
  source.append(kGlanceReach + kSearchBlock, 'X');
  std::string shown;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    shown += "  [" + std::to_string(i + 1) + "] \"" + lines[i] + "\"\n";
    bool may_hold = false;
    for (const char c : lines[i]) may_hold |= may_be_state_byte(c);
    bool glanced = false;
    if (taking == Taking::GlanceFirst && fast.glance_ready()) {
      const std::string passing = glances_passing(source.data() + starts[i], lines[i], may_hold, form, listen);
      // Each glance that passes the line is right: the quiet test takes it.
      for (const char glance : passing) {
        ModernScanner copy = fast;
        if (!copy.take_quiet_line(lines[i], may_hold))
          return shown + "glance '" + std::string(1, glance) + "' passes a line the quiet test does not take";
      }
      glanced = !passing.empty();
    }
    const bool quiet = glanced || (taking != Taking::Plain && fast.take_quiet_line(lines[i], may_hold));
    // The facts after the line, each told while it was taken.
    std::string got = quiet ? "nothing" : describe(fast.take_line(lines[i]));
    got += fast_facts.take();
    std::string want = describe(plain.take_line(lines[i]));
    want += plain_facts.take();
    if (got != want) return shown + "scanner: " + got + "\nplain:   " + want;
    if (fast.unit_open() != plain.unit_open()) return shown + "unit_open differs";
  }
  const std::string got = describe(fast.finish_input()) + fast_facts.take();
  const std::string want = describe(plain.finish_input()) + plain_facts.take();
  if (got != want) return shown + "at the end, scanner: " + got + "\nplain:   " + want;
  return "";
}

std::string form_name(SourceForm form) { return form == SourceForm::Free ? "free" : "fixed"; }

#ifdef MODERN_FIXTURE_DIR

Lines read_lines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  Lines lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Each sample in both forms: read in the other form a source is nonsense,
// but nonsense the two must agree on too.
TEST(ModernScannerEquivalence, SampleSourcesInBothForms) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MODERN_FIXTURE_DIR)) {
    const Lines lines = read_lines(entry.path());
    ++files;
    for (const SourceForm form : {SourceForm::Fixed, SourceForm::Free}) {
      EXPECT_EQ(first_difference(lines, form), "") << entry.path().filename() << " in " << form_name(form) << " form";
      EXPECT_EQ(first_difference(lines, form, true, Taking::QuietFirst), "")
          << entry.path().filename() << " in " << form_name(form) << " form, quiet lines first";
      EXPECT_EQ(first_difference(lines, form, true, Taking::GlanceFirst), "")
          << entry.path().filename() << " in " << form_name(form) << " form, lines passed at a glance";
    }
  }
  EXPECT_GT(files, 0);
}

#endif

TEST(ModernScannerEquivalence, RandomLinesInBothForms) {
  for (const SourceForm form : {SourceForm::Fixed, SourceForm::Free}) {
    RandomLines random(form == SourceForm::Free ? 7 : 11);
    for (int source = 0; source < 4000; ++source) {
      const Lines lines = random.source(form, 40);
      const std::string difference = first_difference(lines, form, source % 2 == 0);
      ASSERT_EQ(difference, "") << form_name(form) << " form, source " << source;
      const std::string quiet_difference = first_difference(lines, form, source % 2 == 0, Taking::QuietFirst);
      ASSERT_EQ(quiet_difference, "") << form_name(form) << " form, source " << source << ", quiet lines first";
      const std::string glance_difference = first_difference(lines, form, source % 2 == 0, Taking::GlanceFirst);
      ASSERT_EQ(glance_difference, "") << form_name(form) << " form, source " << source << ", at a glance";
    }
  }
}

// Lines of the kinds the scanner passes over quickly, each right before or
// after one that changes the state those lines are passed over in.
TEST(ModernScannerEquivalence, QuickLinesNextToStateChanges) {
  const struct {
    SourceForm form;
    Lines lines;
  } cases[] = {
      // A constant open across the line end, with an END inside it.
      {SourceForm::Fixed, {"      SUBROUTINE S", "      X = 'OPEN", "     &END", "     &' ; END", "      END"}},
      {SourceForm::Free, {"subroutine s", "  x = 'open &", "end &", "& ' ; end", "end"}},
      // A statement continued until a ";" starts another on a later line.
      {SourceForm::Fixed, {"      SUBROUTINE S", "      CALL F(A,", "     & B); END", "      X=1"}},
      {SourceForm::Free, {"subroutine s", "  call f(a, &", "  b); end", "x = 1"}},
      // A keyword split across lines in free form.
      {SourceForm::Free, {"subroutine s", "  en&", "  &d", "subroutine t", "  e&", "&nd"}},
      // The same with the first word looked at in eight bytes together: a
      // comment may follow the "&", at once or after blanks.
      {SourceForm::Free,
       {"subroutine s", "  en&!cut END", "  &d", "subroutine t", "  con&!cut", "&tains", "  end&!cut", "&  ", "end"}},
      {SourceForm::Free, {"subroutine s", "  ty&!cut END", "&pe t", "  end", "end type", "x = 1", "end"}},
      // Blanks after the "&" that ends a line are no part of the statement;
      // a continuation without a leading "&" goes on from its first
      // character.
      {SourceForm::Free, {"module &", " rk& \t", "&4", "contains", "end module rk4", "x = 1", "end"}},
      {SourceForm::Free, {"subroutine s", "  end subro&  ! note", "", "  &utine s", "subroutine t", "end&  ", "&  "}},
      {SourceForm::Free, {"module&", "  m", "end module m", "subroutine&\t", "&s", "x = 1", "end subroutine"}},
      // A statement of label digits alone leaves the next line to be judged.
      {SourceForm::Fixed, {"      SUBROUTINE S", "      123", "     &END", "      X=1"}},
      {SourceForm::Fixed, {"      SUBROUTINE S", "      ! NOTE", "     &END", "      X=1"}},
      // Fixed form: a statement joined over its continuation lines, comment
      // lines between; every USE form, headers and ENDs continued.
      {SourceForm::Fixed,
       {"      PROGRAM P", "      USE", "C     NOTE", "     &  H_MOD", "      USE ::", "     & A",
        "      USE, INTRINSIC ::", "     & ISO_C_BINDING", "      USE, NON_INTRINSIC ::", "     & M1", "      USE M",
        "     &2, ONLY:", "     & X", "\tUSE M", "\t1  3", "      X = 1", "      END", "     &PROGRAM P"}},
      {SourceForm::Fixed,
       {"      SUBMODULE (MESH) No", "     3Rm", "     &_x", "      CONTAINS", "      MODULE", "     &PROCEDURE F",
        "      END PROCEDURE", "      END SUBMODULE", "      BLOCK DATA", "     *MODEL66 !END PROGRAM x",
        "      endblock datamodel66", "      SUBROUTINE", "C     LAST"}},
      {SourceForm::Fixed,
       {"      MODULE M", "      TYPE", "     & T", "      INTEGER I", "      END TYPE", "      INTERFACE",
        "      FUNCTION", "     & F(X)", "      END", "      END INTERFACE", "      CONTAINS", "      SUBROUTINE",
        "     & S", "      END SUBROUTINE S", "      END MODULE M", "     & ; X = 1"}},
      // A form feed is a blank to the statement, wherever it stands in it:
      // in a word or between words, at a line's start, after an "&"; in a
      // constant it is a character of it. In the label field it is a label
      // character, in column 6 a continuation mark.
      {SourceForm::Free,
       {"subroutine s", "end\fsubroutine", "subroutine t", "\fend", "module m", "  x = 1 &\f", "\f&  + 2",
        "  y = 'a\fb' ; end\f", "end module m"}},
      {SourceForm::Fixed,
       {"      SUBROUTINE S", "      X = 1", "      END\fSUBROUTINE", "      SUBROUTINE T", "      E\fND",
        "\f     SUBROUTINE U", "     \fEND", "      FUNCTION F", "      Y = 'A\fB'", "\f", "      \f", "     \f",
        "      END"}},
      {SourceForm::Fixed,
       {"      MODULE M", "      CONTAINS\f", "      SUBROUTINE", "     &\fS", "      CALL\fX", "      END",
        "\f  \fEND"}},
      // A byte-order mark before the first line.
      {SourceForm::Free, {"\xEF\xBB\xBFmodule m", "end module m"}},
      {SourceForm::Fixed, {"\xEF\xBB\xBF      SUBROUTINE S", "     &  (X)", "      END"}},
      // After CONTAINS and in interfaces every header counts.
      {SourceForm::Free, {"module m", "contains", "  pure function f(x)", "    x = 1", "  end function", "end module"}},
      {SourceForm::Fixed,
       {"      MODULE M", "      INTERFACE", "      REAL FUNCTION F(X)", "      END", "      END INTERFACE",
        "      TYPE T", "      INTEGER I", "      END TYPE", "      END"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_difference(c.lines, c.form), "");
    EXPECT_EQ(first_difference(c.lines, c.form, true, Taking::QuietFirst), "");
    EXPECT_EQ(first_difference(c.lines, c.form, true, Taking::GlanceFirst), "");
  }
}

}  // namespace
}  // namespace unitsplit
