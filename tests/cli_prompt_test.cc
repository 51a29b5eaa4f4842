// Getting the source name: the argument, the prompt, and the library name
// formed from it.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;

const std::string kSource = dos({"C     ONE UNIT", "      SUBROUTINE ONE", "      END"});
const std::string kOneFile = dos({"C     ONE UNIT", "      SUBROUTINE ONE", "      END"});

std::string one_unit_transcript(int prompts) { return transcript({{"ONE.FOR", 3}}, 3, prompts); }

// FOO.FOR exists; the name comes from the argument or the typed lines.
struct NameCase {
  std::string name;
  std::vector<std::string> args;
  std::string input;
  int prompts;           // how many times the prompt is shown before FOO.FOR is used
  std::string err = "";  // each name that was not there, told
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class SourceNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SourceNameTest, FindsFooAfterThePrompts) {
  const NameCase& c = GetParam();
  Sandbox box;
  box.write("FOO.FOR", kSource);
  RunResult r = box.run(c.args, c.input);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.out, one_unit_transcript(c.prompts));
  EXPECT_EQ(box.files(),
            (Files{{"FOO.FOR", kSource}, {"ONE.FOR", kOneFile}, {"LIB.CMD", lib_cmd("FOO.LIB", {"ONE.OBJ"})}}));
}

INSTANTIATE_TEST_SUITE_P(
    Prompt, SourceNameTest,
    testing::Values(
        NameCase{"ArgumentNoPrompt", {"FOO.FOR"}, "", 0}, NameCase{"NoArgumentTyped", {}, "FOO.FOR\r\n", 1},
        NameCase{"TypedWithLfOnly", {}, "FOO.FOR\n", 1}, NameCase{"TypedWithoutLineEnd", {}, "FOO.FOR", 1},
        NameCase{"LeadingBlanksSkipped", {}, "   FOO.FOR\r\n", 1},
        NameCase{"WordsAfterTheNameIgnored", {}, "FOO.FOR  X Y\r\n", 1},
        NameCase{"TextAfterCrIgnored", {}, "FOO.FOR\rGARBAGE\n", 1},
        NameCase{"SeveralMissingNames",
                 {},
                 "A.FOR\nB.FOR\nFOO.FO\nFOO.FOR\n",
                 4,
                 "unitsplit: A.FOR: no such file\nunitsplit: B.FOR: no such file\nunitsplit: FOO.FO: no such file\n"},
        // A TAB is a name character, so "\tFOO.FOR" names no file; the
        // name is told quoted, its TAB as the shell would write it.
        NameCase{"TabIsPartOfTheName", {}, "\tFOO.FOR\nFOO.FOR\n", 2, "unitsplit: ''$'\\t''FOO.FOR': no such file\n"},
        // The name is the first word, wherever it stands in the line.
        NameCase{"TypedFarRight", {}, std::string(4000, ' ') + "FOO.FOR\n", 1},
        NameCase{"TypedLongerThanALine",
                 {},
                 std::string(5000, 'A') + "\nFOO.FOR\n",
                 2,
                 "unitsplit: a typed name longer than 4096 characters names no file\n"}),
    [](const testing::TestParamInfo<NameCase>& test_case) { return test_case.param.name; });

// A FILE that is not there, with standard input a pipe: a script's input
// holds its data, not names, so the run fails at once and reads nothing.
// (At a terminal the name is asked for again: terminal_prompt.sh.)
TEST(Prompt, AMissingFileInAScriptFails) {
  struct Case {
    std::string name;
    std::string argument;
    std::string err;
  };
  const Case cases[] = {
      {"Missing", "MISSING.FOR", "unitsplit: MISSING.FOR: no such file\n"},
      {"Empty", "", "unitsplit: '': no such file\n"},
      {"WithABlank", "MY PROG.FOR", "unitsplit: 'MY PROG.FOR': no such file\n"},
      // A name is used whole: the 40 characters that begin it name no file.
      {"LongNameWhole", "FOO.FOR" + std::string(40, 'X'),
       "unitsplit: FOO.FOR" + std::string(40, 'X') + ": no such file\n"},
      // A name longer than any path: the system's reason is told.
      {"LongerThanAnyPath", std::string(5000, 'A'), "unitsplit: " + std::string(5000, 'A') + ": File name too long\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.write("FOO.FOR", kSource);
    RunResult r = box.run({c.argument}, "FOO.FOR\r\n");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(box.files(), (Files{{"FOO.FOR", kSource}}));
  }
}

// The standard input is never read when the argument names a file.
TEST(Prompt, ClosedInputUnusedWithArgument) {
  Sandbox box;
  box.write("FOO.FOR", kSource);
  RunOptions options;
  options.args = {"FOO.FOR"};
  options.stdin_closed = true;
  RunResult r = box.run(options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, one_unit_transcript(0));
}

TEST(Prompt, BlankTypedNameStops) {
  for (const std::string& input :
       std::vector<std::string>{"\r\n", "\n", "       \r\n", std::string(4500, ' ') + "\n"}) {
    SCOPED_TRACE(testing::PrintToString(input));
    Sandbox box;
    box.write("FOO.FOR", kSource);
    RunResult r = box.run({}, input);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kPrompt + " Blank file name\r\n");
    // Nothing is opened or written before the name is known.
    EXPECT_EQ(box.files(), (Files{{"FOO.FOR", kSource}}));
  }
}

TEST(Prompt, BlankNameAfterMissingNames) {
  Sandbox box;
  RunResult r = box.run({}, "NONE.FOR\nNADA.FOR\n\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, kPrompt + kPrompt + kPrompt + " Blank file name\r\n");
  EXPECT_EQ(box.files(), Files{});
}

// The end of the console input while a name is awaited is a failure, and so
// is a typed line whose last character is Ctrl-Z.
TEST(Prompt, EndOfConsoleInputFails) {
  struct Case {
    std::string name;
    std::string input;
    bool stdin_closed;
    int prompts;
  };
  const Case cases[] = {
      {"NoInputAtAll", "", false, 1},
      {"InputClosed", "", true, 1},
      {"AfterMissingNames", "A.FOR\nB.FOR\n", false, 3},
      {"CtrlZLine", "FOO.FOR\x1a\r\n", false, 1},
      {"CtrlZAtTheEnd", "FOO.FOR\x1a", false, 1},
      {"LoneCtrlZ", "\x1a\n", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.write("FOO.FOR", kSource);
    RunOptions options;
    options.input = c.input;
    options.stdin_closed = c.stdin_closed;
    RunResult r = box.run(options);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err, "");
    // One line names the end; before it, each name that was not there.
    const std::string reason = c.stdin_closed ? "cannot read standard input: " : "end of input; no file name";
    const std::size_t last_line = r.err.rfind('\n', r.err.size() - 2) + 1;
    EXPECT_EQ(r.err.find("unitsplit: " + reason, last_line), last_line) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.prompts) << r.err;
    std::string prompts;
    for (int i = 0; i < c.prompts; ++i) prompts += kPrompt;
    EXPECT_EQ(r.out.rfind(prompts, 0), 0u) << testing::PrintToString(r.out);
    EXPECT_EQ(r.out.find("Writing"), std::string::npos);
    EXPECT_EQ(box.files(), (Files{{"FOO.FOR", kSource}}));
  }
}

// The library name is the source name up to the first point of its last
// path component, with ".LIB", cut to 40 characters.
struct LibraryCase {
  std::string name;
  std::string file;      // the source file's name in the sandbox
  std::string argument;  // how it is named on the command line
  std::string library;
};

void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.name; }

class LibraryNameTest : public testing::TestWithParam<LibraryCase> {};

TEST_P(LibraryNameTest, HeaderLine) {
  const LibraryCase& c = GetParam();
  Sandbox box;
  box.write(c.file, kSource);
  RunResult r = box.run({c.argument});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, one_unit_transcript(0));
  EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd(c.library, {"ONE.OBJ"}));
}

const std::string k37 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890";
const std::string k40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN";

INSTANTIATE_TEST_SUITE_P(
    Prompt, LibraryNameTest,
    testing::Values(LibraryCase{"WithExtension", "PROG.FOR", "PROG.FOR", "PROG.LIB"},
                    LibraryCase{"WithoutPoint", "PROG", "PROG", "PROG.LIB"},
                    LibraryCase{"FirstPointCounts", "A.B.FOR", "A.B.FOR", "A.LIB"},
                    LibraryCase{"LowerCaseKept", "prog.for", "prog.for", "prog.LIB"},
                    LibraryCase{"SubdirectoryIsPartOfTheBase", "src/PROG.FOR", "src/PROG.FOR", "src/PROG.LIB"},
                    // Points in the directory part do not count.
                    LibraryCase{"LeadingDotSlash", "PROG.FOR", "./PROG.FOR", "./PROG.LIB"},
                    LibraryCase{"ParentDirectory", "src/HEAT.FOR", "src/../src/HEAT.FOR", "src/../src/HEAT.LIB"},
                    LibraryCase{"PointedDirectory", "v1.2/PROG", "v1.2/PROG", "v1.2/PROG.LIB"},
                    LibraryCase{"OptionLookingFileName", "--help", "./--help", "./--help.LIB"},
                    // The name is whole, blank-filled to 40 only when shorter.
                    LibraryCase{"ThirtySixCharacters", k37.substr(1), k37.substr(1), k37.substr(1) + ".LIB"},
                    LibraryCase{"ThirtySevenCharacters", k37, k37, k37 + ".LIB"},
                    LibraryCase{"FortyCharacters", k40, k40, k40 + ".LIB"},
                    LibraryCase{"TwoHundredCharacters", k40 + std::string(160, 'x') + ".FOR",
                                k40 + std::string(160, 'x') + ".FOR", k40 + std::string(160, 'x') + ".LIB"}),
    [](const testing::TestParamInfo<LibraryCase>& test_case) { return test_case.param.name; });

// A typed name is whole too, and so is the library named after it; a file
// named by the name's first 40 characters is not the one meant.
TEST(Prompt, TypedNameWhole) {
  for (std::size_t length : {41U, 200U}) {
    Sandbox box;
    const std::string name = k40 + std::string(length - 40, 'Z');
    box.write(name, kSource);
    box.write(k40, "not this one");
    RunResult r = box.run({}, "  " + name + " X\n");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, one_unit_transcript(1));
    EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd(name + ".LIB", {"ONE.OBJ"}));
  }
}

// A long argument that is not there is not taken for the file its first 40
// characters name.
TEST(Prompt, ALongMissingArgumentIsNotItsPrefix) {
  Sandbox box;
  box.write(k40, kSource);
  const std::string name = k40 + ".FOR";
  RunResult r = box.run({name}, "\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, "unitsplit: " + name + ": no such file\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(box.files(), (Files{{k40, kSource}}));
}

}  // namespace
}  // namespace cli
