// Choosing unit file names: taken names, numbered names, device names, names
// that are refused, and the response file's own name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;

// Forms a name with a three-digit extension: numbered("SOLVE", 5) gives "SOLVE.005", and 10 gives
// "SOLVE.010". The number must not exceed 999, since a fourth digit makes the unsigned 3 -
// digits.size() wrap to a huge length that std::string throws on.
std::string numbered(const std::string& base, int k) {
  std::string digits = std::to_string(k);
  return base + "." + std::string(3 - digits.size(), '0') + digits;
}

// Makes BASE.FOR (when `with_for`) and BASE.first .. BASE.last as small files.
void take(const Sandbox& box, const std::string& base, bool with_for, int first, int last) {
  if (with_for) box.write(base + ".FOR", "OLD " + base + ".FOR\r\n");
  // A range with first above last makes no numbered file, so take(box, "SOLVE", true, 1, 0)
  // occupies SOLVE.FOR alone. The OLD text lets a later comparison show a file that was
  // overwritten.
  for (int k = first; k <= last; ++k) box.write(numbered(base, k), "OLD\r\n");
}

const std::vector<std::string> kSolve = {"C     SOLVER", "      SUBROUTINE SOLVE(A, N)", "      END"};

struct FreeNameCase {
  std::string name;
  std::function<void(const Sandbox&)> setup;
  std::string file;  // where the unit SOLVE goes
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const FreeNameCase& c, std::ostream* os) { *os << c.name; }

class FreeNameTest : public testing::TestWithParam<FreeNameCase> {};

// Splits a source holding nothing but SOLVE and compares the whole directory with its state before
// the run plus two entries, the unit file and LIB.CMD. A write to a taken name, or a stray file,
// breaks the equality.
TEST_P(FreeNameTest, FirstFreeNameTakenOthersUntouched) {
  const FreeNameCase& c = GetParam();
  Sandbox box;
  box.write("PROG.FOR", dos(kSolve));
  c.setup(box);
  Files expected = box.files();
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  // A numbered name is told, with how to split afresh.
  EXPECT_EQ(r.err, c.file == "SOLVE.FOR" ? "" : hint_numbered(1, c.file));
  EXPECT_EQ(r.out, transcript({{c.file, 3}}, 3));
  expected[c.file] = dos(kSolve);
  // The list names SOLVE.OBJ even when the unit went to a file such as SOLVE.005: the object name
  // follows the unit, not the extension chosen.
  expected["LIB.CMD"] = lib_cmd("PROG.LIB", {"SOLVE.OBJ"});
  EXPECT_EQ(box.files(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FreeNameTest,
    testing::Values(
        FreeNameCase{"NothingTaken", [](const Sandbox&) {}, "SOLVE.FOR"},
        FreeNameCase{"ForTaken", [](const Sandbox& b) { take(b, "SOLVE", true, 1, 0); }, "SOLVE.001"},
        FreeNameCase{"FirstFourNumbersTaken", [](const Sandbox& b) { take(b, "SOLVE", true, 1, 4); }, "SOLVE.005"},
        // Numbered names are tried only when the FOR name is taken.
        FreeNameCase{"OnlyNumberedTaken", [](const Sandbox& b) { take(b, "SOLVE", false, 1, 3); }, "SOLVE.FOR"},
        FreeNameCase{"GapUsed",
                     [](const Sandbox& b) {
                       take(b, "SOLVE", true, 1, 1);
                       take(b, "SOLVE", false, 3, 3);
                     },
                     "SOLVE.002"},
        FreeNameCase{"TwoDigitNumber", [](const Sandbox& b) { take(b, "SOLVE", true, 1, 9); }, "SOLVE.010"},
        FreeNameCase{"LastNumber", [](const Sandbox& b) { take(b, "SOLVE", true, 1, 998); }, "SOLVE.999"},
        FreeNameCase{"DirectoryCountsAsTaken", [](const Sandbox& b) { b.make_dir("SOLVE.FOR"); }, "SOLVE.001"},
        FreeNameCase{"DanglingLinkCountsAsTaken", [](const Sandbox& b) { b.symlink("NOWHERE/AT/ALL", "SOLVE.FOR"); },
                     "SOLVE.001"},
        FreeNameCase{"LinkToFileCountsAsTaken",
                     [](const Sandbox& b) {
                       b.write("OTHER.TXT", "KEEP ME\r\n");
                       b.symlink("OTHER.TXT", "SOLVE.FOR");
                       b.symlink("MISSING.TXT", "SOLVE.001");
                     },
                     "SOLVE.002"}),
    [](const testing::TestParamInfo<FreeNameCase>& test_case) { return test_case.param.name; });

// Every name of a unit taken: the run stops at that unit. Units before it are
// complete, LIB.CMD keeps its open line, and nothing after it is looked at.
struct ConflictCase {
  // Also steers the test: a name that starts with "Device" makes it expect the device hint on
  // standard error, while other names expect nothing there.
  std::string name;
  std::string header;
  std::function<void(const Sandbox&)> setup;
  std::string shown;  // the name and point shown before "*"
  bool after_unit;    // a complete unit A comes first
};

void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }

class ConflictTest : public testing::TestWithParam<ConflictCase> {};

// Builds a source from an optional unit A, the unit that cannot be named, and a unit B behind it.
// B must leave neither a file nor a transcript line; of the held unit just the message is left.
TEST_P(ConflictTest, StopsWithoutTrace) {
  const ConflictCase& c = GetParam();
  std::vector<std::string> lines;
  if (c.after_unit) lines = {"      SUBROUTINE A", "      END"};
  for (const std::string& l : {std::string("C     HELD"), c.header, std::string("      END"),
                               std::string("      SUBROUTINE B"), std::string("      END")})
    lines.push_back(l);
  Sandbox box;
  box.write("PROG.FOR", dos(lines));
  c.setup(box);
  Files expected = box.files();
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 3);  // the split is incomplete
  // A device name is told as such: it is no file of the user's.
  EXPECT_EQ(r.err, c.name.starts_with("Device") ? hint_device(c.shown.substr(0, c.shown.size() - 1)) : "");
  std::vector<UnitReport> before;
  if (c.after_unit) before.push_back({"A.FOR", 2});
  EXPECT_EQ(r.out, stopped(before, " Too many conflicting filenames: " + c.shown + "*"));
  if (c.after_unit) {
    expected["A.FOR"] = dos({"      SUBROUTINE A", "      END"});
    expected["LIB.CMD"] = lib_cmd("PROG.LIB", {"A.OBJ"}, false);
  } else {
    expected["LIB.CMD"] = lib_cmd("PROG.LIB", {}, false);
  }
  EXPECT_EQ(box.files(), expected);
}

// Builds a case with nothing on disk: device("CON") gives DeviceCON, the header SUBROUTINE CON(X)
// and the shown name "CON.". With no file in the way, the stop can come from the name alone.
ConflictCase device(const std::string& name) {
  return {"Device" + name, "      SUBROUTINE " + name + "(X)", [](const Sandbox&) {}, name + ".", true};
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConflictTest,
    testing::Values(ConflictCase{"AllThousandTaken", "      SUBROUTINE SOLVE(A, N)",
                                 [](const Sandbox& b) { take(b, "SOLVE", true, 1, 999); }, "SOLVE.", true},
                    ConflictCase{"AllTakenFirstUnit", "      FUNCTION SOLVE(A)",
                                 [](const Sandbox& b) { take(b, "SOLVE", true, 1, 999); }, "SOLVE.", false},
                    // A header that names nothing is MAIN, known only at the line after it.
                    ConflictCase{"BlankNameAllTaken", "      SUBROUTINE",
                                 [](const Sandbox& b) { take(b, "MAIN", true, 1, 999); }, "MAIN.", true},
                    // Device names exist whatever their extension.
                    device("LINE"), device("ERR"), device("CON"), device("USER"), device("PRN"), device("AUX"),
                    device("NUL"), device("COM1"), device("LPT1"), device("LPT2"), device("LPT3"), device("LPT4")),
    [](const testing::TestParamInfo<ConflictCase>& test_case) { return test_case.param.name; });

// No name is taken beforehand: the SOLVE.FOR that the first unit makes in this very run pushes the
// second to SOLVE.001.
TEST(Names, TwoUnitsOfOneName) {
  const std::vector<std::string> first = {"      SUBROUTINE SOLVE(A)", "      A = 1", "      END"};
  const std::vector<std::string> second = {"C     AGAIN", "      SUBROUTINE SOLVE(B)", "      END"};
  std::vector<std::string> all = first;
  all.insert(all.end(), second.begin(), second.end());
  Sandbox box;
  box.write("PROG.FOR", dos(all));
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"SOLVE.FOR", 3}, {"SOLVE.001", 3}}, 6));
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", dos(all)},
                                {"SOLVE.FOR", dos(first)},
                                {"SOLVE.001", dos(second)},
                                {"LIB.CMD", lib_cmd("PROG.LIB", {"SOLVE.OBJ", "SOLVE.OBJ"})}}));
}

// A header continued before its name is named from its continuation: no
// hidden file (.FOR, .001), no +.OBJ; the unit still starts at its comment
// lines and its header, and one that names nothing at all is MAIN.
TEST(Names, AContinuedHeaderIsNamedByItsContinuation) {
  const std::vector<std::string> solve = {"C     SOLVES", "      SUBROUTINE", "     &  SOLVE(A)", "      A = 1",
                                          "      END"};
  const std::vector<std::string> ddotx = {"      DOUBLE PRECISION FUNCTION", "C     THE NAME FOLLOWS",
                                          "     &   DDOTX(N)", "      DDOTX = N", "      END"};
  const std::vector<std::string> nameless = {"      SUBROUTINE", "      END"};
  std::vector<std::string> all = solve;
  all.insert(all.end(), ddotx.begin(), ddotx.end());
  all.insert(all.end(), nameless.begin(), nameless.end());
  Sandbox box;
  box.write("PROG.FOR", dos(all));
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, transcript({{"SOLVE.FOR", 5}, {"DDOTX.FOR", 5}, {"MAIN.FOR", 2}}, 12));
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", dos(all)},
                                {"SOLVE.FOR", dos(solve)},
                                {"DDOTX.FOR", dos(ddotx)},
                                {"MAIN.FOR", dos(nameless)},
                                {"LIB.CMD", lib_cmd("PROG.LIB", {"SOLVE.OBJ", "DDOTX.OBJ", "MAIN.OBJ"})}}));
}

// The source file is never written: a main program split out of MAIN.FOR
// goes to MAIN.001.
TEST(Names, SourceFileNameIsTaken) {
  // The first three lines form a unit named MAIN for want of a PROGRAM statement, and the
  // subroutine bears the same name. With MAIN.FOR taken by the source, they get .001 and .002 in
  // source order.
  const std::vector<std::string> lines = {"C     NO PROGRAM STATEMENT", "      X = 1", "      END",
                                          "      SUBROUTINE MAIN", "      END"};
  Sandbox box;
  box.write("MAIN.FOR", dos(lines));
  RunResult r = box.run({"MAIN.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"MAIN.001", 3}, {"MAIN.002", 2}}, 5));
  EXPECT_EQ(box.files(), (Files{{"MAIN.FOR", dos(lines)},
                                {"MAIN.001", dos({"C     NO PROGRAM STATEMENT", "      X = 1", "      END"})},
                                {"MAIN.002", dos({"      SUBROUTINE MAIN", "      END"})},
                                {"LIB.CMD", lib_cmd("MAIN.LIB", {"MAIN.OBJ", "MAIN.OBJ"})}}));
}

TEST(Names, SecondRunWritesNumberedFiles) {
  const std::string source = dos({"      PROGRAM P", "      END", "C     S", "      SUBROUTINE S", "      END"});
  Sandbox box;
  box.write("PROG.FOR", source);
  RunResult first = box.run({"PROG.FOR"});
  ASSERT_EQ(first.exit_status, 0);
  EXPECT_EQ(first.out, transcript({{"P.FOR", 2}, {"S.FOR", 3}}, 5));
  Files after_first = box.files();
  RunResult second = box.run({"PROG.FOR"});
  EXPECT_EQ(second.exit_status, 0);
  EXPECT_EQ(second.out, transcript({{"P.001", 2}, {"S.001", 3}}, 5));
  // LIB.CMD carries over unchanged: object names do not depend on the extension, so both runs
  // write the same list.
  Files expected = after_first;
  expected["P.001"] = after_first["P.FOR"];
  expected["S.001"] = after_first["S.FOR"];
  EXPECT_EQ(box.files(), expected);
}

// A unit name with "/" is never taken as a path: its file cannot be made, the
// run fails there, and nothing is created outside the current directory.
TEST(Names, SlashInUnitNameRefused) {
  // The points that would begin a name are no part of it.
  for (const auto& [header, name] : std::vector<std::pair<std::string, std::string>>{
           {"../../X", "/../X"}, {"/TMP/X", "/TMP/X"}, {"A/B", "A/B"}, {"./C", "/C"}}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = {"      SUBROUTINE A", "      END", "      SUBROUTINE " + header,
                                            "      END"};
    Sandbox box;
    box.write("d1/d2/PROG.FOR", dos(lines));
    box.make_dir("d1/d2/A");
    RunOptions options;
    options.args = {"PROG.FOR"};
    options.subdir = "d1/d2";
    RunResult r = box.run(options);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "unitsplit: cannot open " + name + ".FOR: invalid file name\n");
    EXPECT_EQ(r.out, progress(1, "A.FOR", 2) + "\r\n");
    EXPECT_EQ(box.files(), (Files{{"d1/", "<dir>"},
                                  {"d1/d2/", "<dir>"},
                                  {"d1/d2/A/", "<dir>"},
                                  {"d1/d2/PROG.FOR", dos(lines)},
                                  {"d1/d2/A.FOR", dos({"      SUBROUTINE A", "      END"})},
                                  {"d1/d2/LIB.CMD", lib_cmd("PROG.LIB", {"A.OBJ"}, false)}}));
    EXPECT_FALSE(std::filesystem::exists("/TMP/X.FOR"));
  }
}

// LIB.CMD is replaced on every run, but never when it is the source itself.
TEST(Names, ResponseFileThatIsTheSourceIsLeftAlone) {
  const std::string source = dos({"      SUBROUTINE A", "      END"});
  struct Case {
    std::string name;
    std::function<void(const Sandbox&)> setup;
    std::string argument;
  };
  // The lambdas hold source by reference, so the table must not outlive that string.
  const Case cases[] = {
      {"SourceNamedLibCmd", [&](const Sandbox& b) { b.write("LIB.CMD", source); }, "LIB.CMD"},
      {"SymbolicLink",
       [&](const Sandbox& b) {
         b.write("PROG.FOR", source);
         b.symlink("PROG.FOR", "LIB.CMD");
       },
       "PROG.FOR"},
      {"HardLink",
       [&](const Sandbox& b) {
         // A hard link has no target to follow, so comparing path names cannot tell that the two
         // are one file.
         b.write("PROG.FOR", source);
         b.hardlink("PROG.FOR", "LIB.CMD");
       },
       "PROG.FOR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    c.setup(box);
    Files before = box.files();
    RunResult r = box.run({c.argument});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "unitsplit: cannot open LIB.CMD: it is the source file\n");
    // Replacing LIB.CMD in place would destroy the source, so the refusal must come before a write
    // and the directory stays as it was.
    EXPECT_EQ(box.files(), before);
  }
}

}  // namespace
}  // namespace cli
