// For tests: source lines built at random from pieces, in fixed or free
// form, of the kinds the modern scanner and the modern rules tell apart:
// comments, continuations, labelled and TAB-led lines, preprocessor lines,
// the keywords that open and close units, interfaces and types (whole, run
// together, spread by blanks or form feeds, cut by "&"), words that only
// begin like them, constants, "&", ";" and "!", and text past column 72.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/source_form.h"

namespace unitsplit {

using Lines = std::vector<std::string>;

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
        "      ", "      ", "      ",  "      ",  "     &",   "     1",   "     0",     "\t",     " \t",
        "\t&",    "10    ", "12345 ",  "   1\t",  "C",        "c",        "*",          "!",      "   ! ",
        "",       "#if 0",  "#endif",  "#else",   "#ifdef X", "#if 1",    "      ",     "  170 ", " 9999 ",
        "     +", "     *", "     \t", "    ",    "   1",     "        ", "          ", "  \t ",  "\t1",
        "\t9",    "  \t2",  "\f",      "\f     ", "     \f",  "  \f   ",  "      \f",
    };
    static const std::vector<std::string> kFreeStarts = {
        "",  "",      "",       "  ",    "    ",     "\t", "& ",     "  &",          "10 ",
        "!", "#if 0", "#endif", "#else", "#ifdef X", "  ", "   10 ", "            ", "                     ",
        "1", "\f",    "  \f",   "\f& ",
    };
    const auto& starts = form == SourceForm::Free ? kFreeStarts : kFixedStarts;
    std::string text = pick(starts);
    if (text.starts_with('#')) return text;
    const std::size_t pieces = random_() % 7;
    for (std::size_t i = 0; i < pieces; ++i) {
      if (random_() % 3 == 0) text += random_() % 8 == 0 ? "\f" : random_() % 2 ? " " : "  ";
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
        "ENDDO",
        "END  DO",
        "end do",
        "END I F",
        "END INTER FACE",
        "END\tIF",
        "END\tSUBROUTINE",
        "end\fsubroutine",
        "E\fND",
        "\fEND",
        "END\f",
        "CONTAINS\f",
        "INTEGER I",
        "COMMON /W/ X",
        "CONTINUE",
        "CALL",
        "A(I) =",
        "IF(",
        "E=1",
        "T(1)=2",
        "C",
        "E",
        "U=1",
        "TY(1)",
        "CO",
        "IN",
        "AB",
        "ELSE",
        "B(I, J) = 1",
    };
    static const std::vector<std::string> kMarks = {
        "'", "\"", "''", "'a'", "\"b!\"", "&", "&",  ";", ";", "!",     "! end", "\t",
        "(", ")",  "=",  ",",   "::",     "1", "10", "X", "a", "x = 1", "A(I)",
    };
    // Words cut by "&" (free form) or that begin like the keywords, most
    // with more after them, so that the first word of a statement is looked
    // at in eight bytes together as well as letter by letter. A comment or
    // blanks may follow the "&".
    static const std::vector<std::string> kNearWords = {
        "e&",
        "en&",
        "end&",
        "en& \t",
        "en&\f",
        "'a\fb'",
        "subro&  ! cut",
        "modu&\t",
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
        "INCLUDE 'X.INC'",
        "include \"y.h\" ! kinds",
        "INCLUDEX = 1",
        // The rest of a cut keyword, for a line that goes on after "&".
        "d",
        "nd",
        "D",
        "pe",
        "ntains",
        "erface",
        "ND SUBROUTINE",
    };
    const auto kind = static_cast<unsigned>(random_() % 5);
    if (kind == 0) return pick(kNearWords);
    return kind % 2 ? pick(kKeywords) : pick(kMarks);
  }

  const std::string& pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }

  std::mt19937 random_;
};

}  // namespace unitsplit
