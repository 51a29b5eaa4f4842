// --modern: units of Fortran 90 to 2018, free and fixed form, named whole,
// every line written whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

// Ten lines that make one unit: the leading comment counts towards it, and the function inside has
// an END of its own that must not close the module. Tests expect all ten back in SHAPES.F90, so
// adding or removing a line here changes the counts in their transcripts.
const Lines kModule = {"! Shapes and their areas",
                       "module shapes",
                       "  implicit none",
                       "contains",
                       "  pure function area(r) result(a)",
                       "    real, intent(in) :: r",
                       "    real :: a",
                       "    a = 3.14159 * r * r",
                       "  end function area",
                       "end module shapes"};
// The blanks after area(2.0) are deliberate: the file comparison fails if trailing blanks are
// trimmed.
const Lines kProgram = {"program main_prog", "  use shapes", "  print *, area(2.0)  ", "end program main_prog"};

// Joins the parts in the order given, so a test can build its source and the expected unit files
// from the same pieces.
Lines cat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(Modern, FreeFormUnitsNamedWhole) {
  Sandbox box;
  std::string unix_source;
  for (const std::string& l : cat({kModule, kProgram})) unix_source += l + "\n";
  box.write("prog.f90", unix_source);
  RunResult r = box.run({"--modern", "prog.f90"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, transcript({{"SHAPES.F90", 10}, {"MAIN_PROG.F90", 4}}, 14));
  EXPECT_EQ(read_file(box.path("SHAPES.F90")), unix_text(kModule));
  EXPECT_EQ(read_file(box.path("MAIN_PROG.F90")), unix_text(kProgram));
  EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd("prog.LIB", {"SHAPES.OBJ", "MAIN_PROG.OBJ"}));
}

// A form feed is a blank to the statement, in a unit's bulk of lines too,
// and is written as it stands: the ENDs below end their units in either
// form.
TEST(Modern, AFormFeedIsABlankAndIsWrittenAsItStands) {
  Lines body;
  // Three hundred statements put the form feeds in the first and last lines of a long unit, while
  // unit B covers a short one.
  for (int i = 0; i < 300; ++i) body.push_back("  x(" + std::to_string(i) + ") = 1");
  const Lines free_a = cat({{"\fsubroutine a"}, body, {"end\fsubroutine a"}});
  const Lines free_b = {"subroutine b", "  y = 'a\fb'", "\fend"};
  Lines fixed_body;
  // Four more blanks make six, so the statement begins in column 7 as fixed form requires.
  for (const std::string& line : body) fixed_body.push_back("    " + line);
  // Blanks inside a keyword mean nothing in fixed form, so the split E ND still ends the unit. In
  // free form the form feed stands between the two words instead.
  const Lines fixed_a = cat({{"      SUBROUTINE A"}, fixed_body, {"      E\fND SUBROUTINE A"}});
  const Lines fixed_b = {"      SUBROUTINE\fB", "\f", "      END"};
  for (const bool free : {true, false}) {
    Sandbox box;
    const Lines a = free ? free_a : fixed_a;
    const Lines b = free ? free_b : fixed_b;
    const std::string source = free ? "feed.f90" : "FEED.FOR";
    const std::string extension = free ? ".F90" : ".FOR";
    box.write(source, unix_text(cat({a, b})));
    RunResult r = box.run({"--modern", source});
    EXPECT_EQ(r.exit_status, 0) << source;
    EXPECT_EQ(r.err, "") << source;
    EXPECT_EQ(read_file(box.path("A" + extension)), unix_text(a)) << source;
    EXPECT_EQ(read_file(box.path("B" + extension)), unix_text(b)) << source;
  }
}

TEST(Modern, NamesTakenGetANumberBeforeTheExtension) {
  Sandbox box;
  // Both units are called SOLVE and that name is already on disk, so neither gets the plain name:
  // the first becomes SOLVE.001.FOR and the second SOLVE.002.FOR. The RECURSIVE prefix must not
  // hide the second header.
  box.write("PROG.FOR", dos({"      SUBROUTINE SOLVE", "      END SUBROUTINE SOLVE", "      RECURSIVE SUBROUTINE SOLVE",
                             "      END"}));
  box.write("SOLVE.FOR", "mine");
  RunResult r = box.run({"--modern", "PROG.FOR"});
  EXPECT_EQ(r.out, transcript({{"SOLVE.001.FOR", 2}, {"SOLVE.002.FOR", 2}}, 4));
  EXPECT_EQ(read_file(box.path("SOLVE.FOR")), "mine");
  EXPECT_EQ(read_file(box.path("SOLVE.002.FOR")), dos({"      RECURSIVE SUBROUTINE SOLVE", "      END"}));
}

TEST(Modern, LongNamesAreShownAndListedWhole) {
  const std::string name = "A_NAME_OF_SIXTY_THREE_CHARACTERS_THAT_ARE_ALL_KEPT_IN_THE_FILES";
  // Guards the test data: a mistyped name would no longer exercise the 63-character length, so the
  // test stops here.
  ASSERT_EQ(name.size(), 63u);
  Sandbox box;
  box.write("long.f90", "subroutine " + name + "()\nend subroutine\n");
  RunResult r = box.run({"--modern", "long.f90"});
  EXPECT_EQ(r.out, "    1. Writing " + name + ".F90      2 lines\r\n" + summary(2, 1) + "\r\n" + kEndOfFile);
  EXPECT_TRUE(std::filesystem::exists(box.path(name + ".F90")));
  EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd("long.LIB", {name + ".OBJ"}));
  // --only takes the whole name too.
  Sandbox other;
  other.write("long.f90", "subroutine " + name + "()\nend subroutine\n");
  EXPECT_EQ(other.run({"--modern", "--only=" + name, "long.f90"}).exit_status, 0);
}

TEST(Modern, NoLineIsCut) {
  const std::string wide = "  x = 1 ! " + std::string(100000, 'w');
  // Only the LF ends a line. If the lone CR ended one too, the text after it would become a line
  // of its own and the file would not match.
  const std::string after_cr = "  y = 2 \r and what follows a lone CR";
  Sandbox box;
  box.write("wide.f90", "program wide\n" + wide + "\n" + after_cr + "\nend program\n");
  RunResult r = box.run({"--modern", "wide.f90"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(box.path("WIDE.F90")), unix_text({"program wide", wide, after_cr, "end program"}));
}

// Held lines past the fixed arena go to a scratch file that has no name; they
// reach the unit's file whole and in order, and nothing else is left.
TEST(Modern, ManyLongHeldLinesReachTheirUnit) {
  Lines comments;
  // The number at the head of each comment makes a lost or swapped line show up in the comparison.
  // Together the comments hold about 610,000 characters.
  for (int i = 0; i < 1999; ++i) comments.push_back("! " + std::to_string(i) + std::string(300, '-'));
  const Lines unit = {"subroutine s", "end subroutine s"};
  Sandbox box;
  box.write("many.f90", dos(cat({comments, unit})));
  RunResult r = box.run({"--modern", "many.f90"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(read_file(box.path("S.F90")), dos(cat({comments, unit})));
  EXPECT_EQ(box.files().size(), 3u);  // the source, S.F90, LIB.CMD
  // Held lines have the same limit as always.
  comments.push_back("! one more");
  Sandbox full;
  full.write("many.f90", dos(cat({comments, unit})));
  RunResult stopped_run = full.run({"--modern", "many.f90"});
  EXPECT_EQ(stopped_run.exit_status, 3);
  EXPECT_EQ(stopped_run.out, stopped({}, "More than 2000 leading comments"));
}

TEST(Modern, TheFormFollowsTheNameOrTheOption) {
  // Free form in a file whose name says fixed: only --free-form reads it so.
  const std::string source = "subroutine a(x); real :: x\nend subroutine a\n";
  Sandbox box;
  box.write("FREE.FOR", source);
  RunResult r = box.run({"--modern", "--free-form", "FREE.FOR"});
  // The output extension follows the form in force, not the source's name: FREE.FOR read as free
  // form gives A.F90, and fixed.f90 read as fixed form below gives B.FOR.
  EXPECT_EQ(r.out, transcript({{"A.F90", 2}}, 2));
  Sandbox fixed;
  fixed.write("fixed.f90", dos({"      SUBROUTINE B", "      END"}));
  EXPECT_EQ(fixed.run({"--modern", "--fixed-form", "fixed.f90"}).out, transcript({{"B.FOR", 2}}, 2));
}

TEST(Modern, ADryRunChangesNothing) {
  Sandbox box;
  Lines comments;
  // These lines precede the module's own comment and belong to its unit, so SHAPES.F90 is reported
  // with 1000 + 10 = 1010 lines.
  for (int i = 0; i < 1000; ++i) comments.push_back("! " + std::string(400, 'c'));
  box.write("prog.f90", dos(cat({comments, kModule, kProgram})));
  const Files before = box.files();
  RunResult r = box.run({"--modern", "--dry-run", "prog.f90"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"SHAPES.F90", 1010}, {"MAIN_PROG.F90", 4}}, 1014));
  // Comparing the whole sandbox catches new files, LIB.CMD included, as well as a changed source,
  // although the transcript reads like that of a real run.
  EXPECT_EQ(box.files(), before);
}

}  // namespace
}  // namespace cli
