// The scanner passes over most lines without judging their statements. Here
// it is run beside the plain scanner, which looks at every character, and
// both must give the same verdict on every line: on the sample sources and
// on many random lines made of the pieces that carry state or name a
// boundary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/byte_search.h"
#include "analysis/modern_scanner.h"
#include "testing/modern_scanner_reference.h"

namespace unitsplit {
namespace {

using Lines = std::vector<std::string>;

std::string describe(const LineVerdict& v) {
  std::string s;
  if (v.starts_unit)
    s += "starts " + std::string(v.name.view()) + " role " + std::to_string(static_cast<int>(v.role)) + "; ";
  if (v.ends_unit) s += "ends; ";
  return s.empty() ? "nothing" : s;
}

// The module statements a scanner tells, as text, since the last look.
class FactsSeen final : public ModuleFacts {
 public:
  void defines_module(std::string_view name) override { seen_ += "module " + std::string(name) + "; "; }
  void defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) override {
    seen_ += "submodule " + std::string(ancestor) + ":" + std::string(parent) + " " + std::string(name) + "; ";
  }
  void uses_module(std::string_view name) override { seen_ += "use " + std::string(name) + "; "; }
  std::string take() { return std::exchange(seen_, std::string()); }

 private:
  std::string seen_;
};

// How the scanner is given each line: to take_line alone, or first to
// take_quiet_line, as the rules do with a unit's lines in bulk (told
// whether the line holds a byte that may be a state byte), and to
// take_line only when it is not taken quietly (a quiet line says nothing).
enum class Taking { Plain, QuietFirst };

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
  std::string shown;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    shown += "  [" + std::to_string(i + 1) + "] \"" + lines[i] + "\"\n";
    bool may_hold = false;
    for (const char c : lines[i]) may_hold |= may_be_state_byte(c);
    const bool quiet = taking == Taking::QuietFirst && fast.take_quiet_line(lines[i], may_hold);
    const std::string got = (quiet ? "nothing" : describe(fast.take_line(lines[i]))) + fast_facts.take();
    const std::string want = describe(plain.take_line(lines[i])) + plain_facts.take();
    if (got != want) return shown + "scanner: " + got + "\nplain:   " + want;
    if (fast.unit_open() != plain.unit_open()) return shown + "unit_open differs";
  }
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
    }
  }
  EXPECT_GT(files, 0);
}

#endif

// Lines built at random from pieces: the starts of lines that make them
// comments, continuations, labelled or TAB-led lines and preprocessor
// lines, then keywords that open and close units, interfaces and types
// (whole, run together and spread by blanks), quotes, "&", ";", "!" and
// plain statement text. Most lines of a real source are plain statements
// inside a unit; the weights keep units open long enough to reach those.
class RandomLines {
 public:
  explicit RandomLines(unsigned seed) : random_(seed) {}

  Lines source(SourceForm form, std::size_t count) {
    Lines lines;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(line(form));
    return lines;
  }

 private:
  std::string line(SourceForm form) {
    static const std::vector<std::string> kFixedStarts = {
        "      ", "      ", "      ", "      ", "     &",   "     1", "     0", "\t", " \t",
        "\t&",    "10    ", "12345 ", "   1\t", "C",        "c",      "*",      "!",  "   ! ",
        "",       "#if 0",  "#endif", "#else",  "#ifdef X", "#if 1",  "      ",
    };
    static const std::vector<std::string> kFreeStarts = {
        "", "", "", "  ", "    ", "\t", "& ", "  &", "10 ", "!", "#if 0", "#endif", "#else", "#ifdef X", "  ",
    };
    const auto& starts = form == SourceForm::Free ? kFreeStarts : kFixedStarts;
    std::string text = pick(starts);
    if (text.starts_with('#')) return text;
    const std::size_t pieces = random_() % 7;
    for (std::size_t i = 0; i < pieces; ++i) {
      if (random_() % 3 == 0) text += random_() % 2 ? " " : "  ";
      text += piece();
    }
    // Text past column 72, which fixed form does not read.
    if (form == SourceForm::Fixed && random_() % 8 == 0)
      text += std::string(72 - std::min<std::size_t>(text.size(), 70), ' ') + piece();
    return text;
  }

  std::string piece() {
    static const std::vector<std::string> kKeywords = {
        "END",
        "end",
        "E N D",
        "ENDIF",
        "END IF",
        "end do",
        "ENDINTERFACE",
        "END INTERFACE",
        "END TYPE",
        "end type t",
        "END SUBROUTINE",
        "END FUNCTION F",
        "end module",
        "END PROGRAM",
        "END BLOCK DATA",
        "endblock",
        "END PROCEDURE",
        "ENDX",
        "EN D",
        "CONTAINS",
        "contains",
        "CONT AINS",
        "CONTINUE",
        "INTERFACE",
        "INTER FACE",
        "interface gen",
        "ABSTRACT",
        "abstract interface",
        "TYPE",
        "type",
        "TYPE T",
        "type :: t",
        "TYPE(T)",
        "TYPE IS",
        "type, extends(b) :: t",
        "FUNCTION F(X)",
        "function",
        "SUBROUTINE S",
        "subroutine s(a,",
        "MODULE M",
        "module procedure p",
        "PROGRAM P",
        "BLOCK DATA",
        "PURE",
        "recursive",
        "INTEGER",
        "REAL",
        "real*8",
        "DOUBLE PRECISION",
        "CHARACTER*(*)",
        "SUBMODULE (M) S",
        "IF",
        "DO",
        "SELECT",
        "CALL F(",
    };
    static const std::vector<std::string> kMarks = {
        "'", "\"", "''", "'a'", "\"b!\"", "&", "&",  ";", ";", "!",     "! end", "\t",
        "(", ")",  "=",  ",",   "::",     "1", "10", "X", "a", "x = 1", "A(I)",
    };
    // Words cut by "&" (free form) or that begin like the keywords, most
    // with more after them, so that the first word of a statement is looked
    // at in eight bytes together as well as letter by letter. A comment may
    // follow the "&" at once; a blank after it would part the words.
    static const std::vector<std::string> kNearWords = {
        "e&",
        "en&",
        "end&",
        "e&!cut END",
        "en&!cut END",
        "END&!cut",
        "ty&!cut END",
        "TYP&!cut END",
        "cont&!cut END",
        "ENDTY&!cut",
        "ENDSUBROUTINEX",
        "ENDBLOCKX",
        "TYPEX Y",
        "TYPE1",
        "TYPES(1)=2",
        "ENDX Y",
        "EN D IF",
        "CONTAINSX",
        "ABSTRAC T",
        "INTERFACEX",
        "ENDIF     ",
        "ENDDO     ",
        "END        ",
        "E        ",
        "ENDTYPE   T",
        "interf  ace",
        "USE M",
        "use m, only: x",
        "USE, INTRINSIC :: ISO_C_BINDING",
        "USEX = 1",
        "use&!cut",
        "U SE M",
        // The rest of a cut keyword, for a line that goes on after "&".
        "d",
        "nd",
        "D",
        "pe",
        "ntains",
        "erface",
        "ND SUBROUTINE",
    };
    const unsigned kind = random_() % 5;
    if (kind == 0) return pick(kNearWords);
    return kind % 2 ? pick(kKeywords) : pick(kMarks);
  }

  const std::string& pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }

  std::mt19937 random_;
};

TEST(ModernScannerEquivalence, RandomLinesInBothForms) {
  for (const SourceForm form : {SourceForm::Fixed, SourceForm::Free}) {
    RandomLines random(form == SourceForm::Free ? 7 : 11);
    for (int source = 0; source < 4000; ++source) {
      const Lines lines = random.source(form, 40);
      const std::string difference = first_difference(lines, form, source % 2 == 0);
      ASSERT_EQ(difference, "") << form_name(form) << " form, source " << source;
      const std::string quiet_difference = first_difference(lines, form, source % 2 == 0, Taking::QuietFirst);
      ASSERT_EQ(quiet_difference, "") << form_name(form) << " form, source " << source << ", quiet lines first";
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
      // comment may follow the "&" at once (a blank after it would part the
      // words).
      {SourceForm::Free,
       {"subroutine s", "  en&!cut END", "  &d", "subroutine t", "  con&!cut", "&tains", "  end&!cut", "&  ", "end"}},
      {SourceForm::Free, {"subroutine s", "  ty&!cut END", "&pe t", "  end", "end type", "x = 1", "end"}},
      // A statement of label digits alone leaves the next line to be judged.
      {SourceForm::Fixed, {"      SUBROUTINE S", "      123", "     &END", "      X=1"}},
      {SourceForm::Fixed, {"      SUBROUTINE S", "      ! NOTE", "     &END", "      X=1"}},
      // After CONTAINS and in interfaces every header counts.
      {SourceForm::Free, {"module m", "contains", "  pure function f(x)", "    x = 1", "  end function", "end module"}},
      {SourceForm::Fixed,
       {"      MODULE M", "      INTERFACE", "      REAL FUNCTION F(X)", "      END", "      END INTERFACE",
        "      TYPE T", "      INTEGER I", "      END TYPE", "      END"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_difference(c.lines, c.form), "");
    EXPECT_EQ(first_difference(c.lines, c.form, true, Taking::QuietFirst), "");
  }
}

}  // namespace
}  // namespace unitsplit
