// --modern is exact: the unit files, in the order the console names them,
// are the source byte for byte but for its end-of-file padding, and a unit
// keeps the end of a conditional it is inside.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "testing/console_transcript.h"

namespace cli {
namespace {

std::string without_padding(std::string source) {
  while (!source.empty() && (source.back() == '\0' || source.back() == '\x1a')) source.pop_back();
  return source;
}

long long lines_in(const std::string& bytes) {
  long long lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines + (!bytes.empty() && bytes.back() != '\n');
}

// The unit files the console names, joined in its order, are the source but
// for its padding, and each holds as many lines as the console counts.
void expect_exact(const Sandbox& box, const RunResult& r, const std::string& source) {
  std::string joined;
  for (const unitsplit::ShownUnit& unit : unitsplit::units_shown(r.out)) {
    SCOPED_TRACE(unit.file);
    const std::string bytes = read_file(box.path(unit.file));
    EXPECT_EQ(lines_in(bytes), unit.lines);
    joined += bytes;
  }
  EXPECT_EQ(joined, without_padding(source));
}

// The same source with CR LF and LF taking turns, trailing blanks on every
// third line, no line end on the last, and padding after it.
std::string roughened(const std::string& source) {
  std::string out;
  int number = 0;
  for (std::size_t pos = 0; pos < source.size();) {
    std::size_t lf = source.find('\n', pos);
    if (lf == std::string::npos) lf = source.size();
    std::string line = source.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number % 3 == 0) line += "   ";
    out += line + (number % 2 ? "\r\n" : "\n");
    ++number;
    pos = lf + 1;
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out + std::string("\x1a\0\x1a", 3);
}

TEST(ModernExact, EveryFixtureIsItsUnitFilesTogether) {
  std::vector<std::filesystem::path> fixtures = {fixture_path("WRAPPED.F90")};
  for (const auto& entry : std::filesystem::directory_iterator(fixture_path("modern"))) fixtures.push_back(entry);
  for (const std::filesystem::path& fixture : fixtures) {
    const std::string name = fixture.filename().string();
    const std::string original = read_file(fixture.string());
    for (const std::string& source : {original, roughened(original)}) {
      SCOPED_TRACE(name + (source == original ? "" : ", roughened"));
      Sandbox box;
      box.write(name, source);
      const RunResult r = box.run({"--modern", name});
      EXPECT_EQ(r.exit_status, 0);
      // Only the conditional around two units has a word to say, and the
      // #define that only the first unit's file holds.
      if (name == "CPP.F90") {
        EXPECT_EQ(r.err,
                  "unitsplit: hint: the #define at line 1 goes to the first unit's file only; the later units that "
                  "need it do not compile alone\n");
      } else if (name != "WRAPPED.F90") {
        EXPECT_EQ(r.err, "");
      }
      EXPECT_FALSE(unitsplit::units_shown(r.out).empty());
      expect_exact(box, r, source);
    }
  }
}

TEST(ModernExact, LineEndsBlanksAndTheLastLineAsTheyWere) {
  const std::string source = "subroutine a  \r\nend subroutine a\n! after  \r\n\n! no line end  ";
  Sandbox box;
  box.write("a.f90", source);
  const RunResult r = box.run({"--modern", "a.f90"});
  EXPECT_EQ(r.out, transcript({{"A.F90", 5}}, 5));
  EXPECT_EQ(read_file(box.path("A.F90")), source);
}

TEST(ModernExact, AConditionalAroundAUnitStaysWithIt) {
  Sandbox box;
  box.write("jf_tests.F90", read_file(fixture_path("modern/jf_tests.F90")));
  const RunResult r = box.run({"--modern", "jf_tests.F90"});
  EXPECT_EQ(
      r.out,
      transcript({{"JF_TEST_1_MOD.F90", 16}, {"JF_TEST_1.F90", 13}, {"JF_TEST_2_MOD.F90", 11}, {"JF_TEST_2.F90", 11}},
                 51));
  const std::string test_1 = read_file(box.path("JF_TEST_1.F90"));
  EXPECT_TRUE(test_1.starts_with("\n#ifndef INTEGRATED_TESTS\n")) << test_1;
  EXPECT_TRUE(
      test_1.ends_with("end program jf_test_1\n"
                       "! The programs of the tests after this one are left out of a whole build.\n"
                       "#define INTEGRATED_TESTS\n"
                       "#endif\n"))
      << test_1;
  EXPECT_TRUE(read_file(box.path("JF_TEST_2_MOD.F90")).starts_with("\nmodule jf_test_2_mod\n"));
  // The lines after the last END are the last unit's.
  EXPECT_TRUE(read_file(box.path("JF_TEST_2.F90")).ends_with("end program jf_test_2\n#endif\n"));
}

// The first unit takes the #ifdef, the last the #endif and what follows it.
TEST(ModernExact, AConditionalAroundTwoUnitsIsLeftAsTheSourceHasIt) {
  Sandbox box;
  box.write("WRAPPED.F90", read_file(fixture_path("WRAPPED.F90")));
  const RunResult r = box.run({"--modern", "WRAPPED.F90"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"SOLVERS.F90", 5}, {"EXTRA_ONE.F90", 3}, {"EXTRA_TWO.F90", 5}}, 13));
  EXPECT_EQ(read_file(box.path("EXTRA_ONE.F90")), "#ifdef USE_EXTRA\nsubroutine extra_one\nend subroutine extra_one\n");
  EXPECT_EQ(read_file(box.path("EXTRA_TWO.F90")),
            "\nsubroutine extra_two\nend subroutine extra_two\n#endif\n! The end of the extras.\n");
  // A hint names the conditional the split could not keep whole.
  EXPECT_EQ(r.err,
            "unitsplit: hint: a preprocessor conditional wraps several units (its #if at line 6): the first unit's "
            "file holds the #if and the last unit's the #endif, so they compile only together\n");
}

// Between a unit's END and its #endif stand more held lines than the arena
// holds: the cut falls in the scratch file.
TEST(ModernExact, TheCutAfterAUnitFallsWhereItsConditionalEnds) {
  std::string comments;
  for (int i = 0; i < 900; ++i) comments += "! " + std::to_string(i) + std::string(400, '-') + "\n";
  const std::string a = "#ifdef BIG\nmodule a\nend module a\n" + comments + "#endif\n";
  const std::string b = comments + "module b\nend module b\n";
  Sandbox box;
  box.write("big.F90", a + b);
  const RunResult r = box.run({"--modern", "big.F90"});
  EXPECT_EQ(r.out, transcript({{"A.F90", 904}, {"B.F90", 902}}, 1806));
  // Compared as a whole, without showing half a megabyte.
  EXPECT_TRUE(read_file(box.path("A.F90")) == a);
  EXPECT_TRUE(read_file(box.path("B.F90")) == b);
  EXPECT_EQ(box.files().size(), 4u);  // the source, A.F90, B.F90, LIB.CMD
}

// Units not asked for take their own lines with them.
TEST(ModernExact, OnlyTheSelectedUnitWithTheLinesThatAreItsOwn) {
  Sandbox box;
  box.write("two.F90",
            "#ifdef X\nmodule a\nend module a\n#endif\n! b\nmodule b\nend module b\n#ifdef Y\n#endif\n! end");
  const RunResult r = box.run({"--modern", "--only=B", "two.F90"});
  EXPECT_EQ(r.out, transcript({{"B.F90", 6}}, 10));
  EXPECT_EQ(read_file(box.path("B.F90")), "! b\nmodule b\nend module b\n#ifdef Y\n#endif\n! end");
}

// A unit's console line waits for the lines after its END; a stop shows
// what its file holds.
TEST(ModernExact, AStopAfterAUnitShowsWhatItsFileHolds) {
  std::string source = "subroutine a\nend subroutine a\n";
  for (int i = 0; i < 2000; ++i) source += "! comment\n";
  Sandbox box;
  box.write("a.f90", source);
  const RunResult r = box.run({"--modern", "a.f90"});
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(r.out, stopped({{"A.F90", 2}}, "More than 2000 leading comments"));
  EXPECT_EQ(read_file(box.path("A.F90")), "subroutine a\nend subroutine a\n");
}

// Interface bodies inside interface bodies, `levels` deep, in a module.
std::string nested_interfaces(int levels) {
  std::string source = "module deep\n";
  for (int i = 1; i <= levels; ++i) source += "interface\nsubroutine s" + std::to_string(i) + "(f)\n";
  for (int i = levels; i >= 1; --i) source += "end subroutine s" + std::to_string(i) + "\nend interface\n";
  return source + "end module deep\n";
}

TEST(ModernExact, DeepNestingIsFollowedExactly) {
  const std::string deep = nested_interfaces(40);
  const std::string after = "subroutine after\nend subroutine after\n";
  Sandbox box;
  box.write("deep.f90", deep + after);
  const RunResult r = box.run({"--modern", "deep.f90"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"DEEP.F90", 162}, {"AFTER.F90", 2}}, 164));
  EXPECT_EQ(read_file(box.path("DEEP.F90")), deep);
}

// Past 256 levels the run stops before the line, with the units before it
// whole; it never merges units. The unit it stops in is cut, and goes like
// any unfinished unit, or with --replace leaves its old file as it was;
// LIB.CMD lists only the whole ones (and with --replace stays as it was).
TEST(ModernExact, NestingPastTheLimitStopsTheRun) {
  const std::string source = "subroutine first\nend\n" + nested_interfaces(130) + "subroutine after\nend\n";
  const std::string out = stopped({{"FIRST.F90", 2}, {"DEEP.F90", 256}}, "More than 256 levels of nesting at line 259");
  {
    Sandbox box;
    box.write("deep.f90", source);
    const RunResult r = box.run({"--modern", "deep.f90"});
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, "unitsplit: removed DEEP.F90, which could not be finished\n");
    EXPECT_FALSE(std::filesystem::exists(box.path("AFTER.F90")));
    EXPECT_FALSE(std::filesystem::exists(box.path("DEEP.F90")));
    EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd("deep.LIB", {"FIRST.OBJ"}, false));
  }
  Sandbox box;
  box.write("deep.f90", source);
  box.write("DEEP.F90", "module deep\nend module deep\n");
  box.write("LIB.CMD", "old list");
  const RunResult r = box.run({"--modern", "--replace", "deep.f90"});
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, "unitsplit: DEEP.F90 left as it was\n");
  EXPECT_EQ(read_file(box.path("DEEP.F90")), "module deep\nend module deep\n");
  EXPECT_EQ(read_file(box.path("LIB.CMD")), "old list");
}

TEST(ModernExact, PaddingOfAnyLengthIsNoText) {
  const std::string padding(3 << 20, '\x1a');
  for (const std::string& text : {std::string("program p\nend program p\n"), std::string("program p\nend")}) {
    SCOPED_TRACE(text);
    Sandbox box;
    box.write("p.f90", text + padding);
    const RunResult r = box.run({"--modern", "p.f90"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(box.path("P.F90")), text);
  }
}

TEST(ModernExact, AMegabyteOfTextTakesItsLineEnd) {
  const std::string longest = "! " + std::string((1 << 20) - 2, 'w');
  Sandbox box;
  box.write("wide.f90", "program wide\n" + longest + "\r\nend program\n");
  const RunResult r = box.run({"--modern", "wide.f90"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(read_file(box.path("WIDE.F90")), "program wide\n" + longest + "\r\nend program\n");
  Sandbox longer;
  longer.write("wide.f90", "program wide\n" + longest + "w\r\nend program\n");
  const RunResult refused = longer.run({"--modern", "wide.f90"});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find("a line is longer than 1048576 bytes"), std::string::npos) << refused.err;
}

TEST(ModernExact, DeviceNamesAreFileNamesLikeAnyOther) {
  Sandbox box;
  box.write("dev.f90", "subroutine line\nend\nsubroutine con\nend\n");
  const RunResult r = box.run({"--modern", "dev.f90"});
  EXPECT_EQ(r.out, transcript({{"LINE.F90", 2}, {"CON.F90", 2}}, 4));
  EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd("dev.LIB", {"LINE.OBJ", "CON.OBJ"}));
}

TEST(ModernExact, ObjectNamesFollowTheFileNames) {
  Sandbox box;
  box.write("submodules.f90", read_file(fixture_path("modern/submodules.f90")));
  const RunResult r = box.run({"--modern", "submodules.f90"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(read_file(box.path("LIB.CMD")),
            lib_cmd("submodules.LIB", {"GEOMETRY.OBJ", "IMPL.OBJ", "COUNTERS.OBJ", "IMPL.001.OBJ"}));
}

}  // namespace
}  // namespace cli
