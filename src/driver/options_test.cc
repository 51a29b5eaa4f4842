/*
 * Checks how argument lists become a CommandLine: which request results, which options are set,
 * and the exact text of each usage error. Cases go through parse(), which puts a program name in
 * front and calls parse_command_line, so the tables hold only what a user would type. No file is
 * opened, so the names in the cases need not exist. The tests share no state, and each parse
 * starts from fresh defaults.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unitsplit {
namespace {

// The result's file, directory and makefile can point into the argument strings themselves, not
// into this vector, which is gone on return. String literals outlive both; the characters of a
// temporary std::string would leave those pointers dangling.
CommandLine parse(std::vector<const char*> args) {
  // The parser starts at argument 1, so without a name in slot 0 the first real argument would be
  // skipped.
  args.insert(args.begin(), "unitsplit");
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

// A null file means no operand was given. It is replaced here because a std::string cannot be
// built from a null pointer.
std::string file_of(const CommandLine& line) { return line.options.file ? line.options.file : "(none)"; }

// An option that needs a value takes the next argument whatever it looks like: in "--only -n
// B.FOR" the -n becomes the unit name, so dry_run stays false and B.FOR is the file.
TEST(CommandLine, OptionsAnywhereBeforeTheDoubleDash) {
  struct Case {
    std::vector<const char*> args;
    const char* file;
    bool dry_run;
  } cases[] = {
      {{}, "(none)", false},
      {{"PROG.FOR"}, "PROG.FOR", false},
      {{"PROG.FOR", "--dry-run"}, "PROG.FOR", true},  // after FILE too
      {{"--dry-run", "PROG.FOR"}, "PROG.FOR", true},
      {{"-n", "PROG.FOR"}, "PROG.FOR", true},
      {{"PROG.FOR", "-n"}, "PROG.FOR", true},
      {{"--", "--only=X"}, "--only=X", false},
      {{"--", "-n"}, "-n", false},
      {{"--dry-run", "--", "--"}, "--", true},
      {{"./-x"}, "./-x", false},
      {{"-"}, "-", false},  // a file name, as it always was
      {{"--only", "A", "B.FOR"}, "B.FOR", false},
      {{"--only", "-n", "B.FOR"}, "B.FOR", false},  // the value of --only
  };
  for (const Case& c : cases) {
    CommandLine line = parse(c.args);
    // An empty command line is a Run too: a missing FILE is an error only together with --list.
    EXPECT_EQ(line.request, Request::Run) << line.error;
    EXPECT_EQ(file_of(line), c.file);
    EXPECT_EQ(line.options.dry_run, c.dry_run) << file_of(line);
  }
}

TEST(CommandLine, Values) {
  // "--dir" and "--dry" are about the shortest forms that work, since "--d" fits both --directory
  // and --dry-run.
  CommandLine line =
      parse({"--only=solve", "--only", "Main", "--dir=out", "--dry", "--modern", "--free-form", "P.F90"});
  ASSERT_EQ(line.request, Request::Run) << line.error;
  // Repeated --only options add up in the order given, each in upper case.
  EXPECT_EQ(line.options.only, (std::vector<std::string>{"SOLVE", "MAIN"}));
  EXPECT_STREQ(line.options.directory, "out");
  EXPECT_TRUE(line.options.dry_run);
  EXPECT_TRUE(line.options.modern);
  EXPECT_TRUE(line.options.free_form);
  EXPECT_STREQ(line.options.file, "P.F90");
  EXPECT_STREQ(parse({"--directory", "a dir", "X"}).options.directory, "a dir");
  EXPECT_EQ(parse({"P.FOR"}).options.makefile, nullptr);
  // A bare --makefile passes a value with a null data pointer, which selects the default name;
  // "--makefile=" passes an empty but non-null one and is refused.
  EXPECT_STREQ(parse({"--makefile", "P.FOR"}).options.makefile, "units.mk");
  EXPECT_STREQ(parse({"--makefile", "P.FOR"}).options.file, "P.FOR");  // its value only ever follows "="
  EXPECT_STREQ(parse({"--make=build.mk", "P.FOR"}).options.makefile, "build.mk");
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_EQ(parse({"--help", "IGNORED"}).request, Request::Help);
  EXPECT_EQ(parse({"--version"}).request, Request::Version);
  EXPECT_EQ(parse({"--version", "--help"}).request, Request::Help);
  EXPECT_EQ(parse({"--vers"}).request, Request::Version);
  EXPECT_EQ(parse({"PROG.FOR", "--help"}).request, Request::Help);
  EXPECT_EQ(parse({"-h"}).request, Request::Help);
  EXPECT_EQ(parse({"-V"}).request, Request::Version);
  // Joined letters are taken one by one: n sets dry_run, then V asks for the version, which
  // decides the request.
  EXPECT_EQ(parse({"-nV", "X"}).request, Request::Version);
  // Once asked for, help is given whatever follows; an error before it wins.
  EXPECT_EQ(parse({"--help", "A", "B", "--nope"}).request, Request::Help);
  // Reading stops at the first error, so --help is never reached here. In the case before, help
  // was already noted when the extra operand B stopped the reading, and it is tested ahead of the
  // error.
  EXPECT_EQ(parse({"--nope", "--help"}).request, Request::UsageError);
  EXPECT_EQ(parse({"--", "--help"}).request, Request::Run);
}

// The reports quote different parts of the input: for "-nq" the unknown option is the letter,
// '-q', but the file hint keeps the whole argument, ./-nq. For "--f=x" the candidates are found
// from "f" alone, while the report shows '--f=x'.
TEST(CommandLine, UsageErrors) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--nope"},
       "unitsplit: unknown option '--nope' (a file of that name is reached as ./--nope); see 'unitsplit --help'"},
      {{"--=x"}, "unitsplit: unknown option '--=x' (a file of that name is reached as ./--=x); see 'unitsplit --help'"},
      {{"-x"}, "unitsplit: unknown option '-x' (a file of that name is reached as ./-x); see 'unitsplit --help'"},
      {{"-nq", "P"},
       "unitsplit: unknown option '-q' (a file of that name is reached as ./-nq); see 'unitsplit --help'"},
      {{"--d"},
       "unitsplit: option '--d' is ambiguous; possibilities: '--dry-run' '--directory'; see 'unitsplit --help'"},
      {{"--f=x"},
       "unitsplit: option '--f=x' is ambiguous; possibilities: '--free-form' '--fixed-form'; see 'unitsplit --help'"},
      {{"A.FOR", "B.FOR"}, "unitsplit: extra operand 'B.FOR': one FILE is split a run; see 'unitsplit --help'"},
      {{"--", "A.FOR", "-n"}, "unitsplit: extra operand '-n': one FILE is split a run; see 'unitsplit --help'"},
      {{"--directory=a", "--dir", "b", "P"}, "unitsplit: option '--directory' is given twice; see 'unitsplit --help'"},
      {{"--modern", "--free-form", "--fixed-form", "P"},
       "unitsplit: options '--free-form' and '--fixed-form' contradict each other; see 'unitsplit --help'"},
      {{"--only"}, "unitsplit: option '--only' needs a value; see 'unitsplit --help'"},
      {{"--only="}, "unitsplit: --only needs a unit name; see 'unitsplit --help'"},
      {{"--directory="}, "unitsplit: --directory needs a directory; see 'unitsplit --help'"},
      {{"--dry-run=yes"}, "unitsplit: option '--dry-run' takes no value; see 'unitsplit --help'"},
      {{"--free-form", "P.F90"}, "unitsplit: --free-form goes with --modern; see 'unitsplit --help'"},
      {{"--makefile="}, "unitsplit: --makefile= needs a file name; see 'unitsplit --help'"},
      // An operand right after a bare --makefile was meant as its value.
      {{"--makefile", "Makefile", "BIG.f90"},
       "unitsplit: extra operand 'BIG.f90': one FILE is split a run (for the makefile's name write "
       "--makefile=Makefile); see 'unitsplit --help'"},
      {{"BIG.f90", "--modern", "--makefile", "build.mk"},
       "unitsplit: extra operand 'build.mk': one FILE is split a run (for the makefile's name write "
       "--makefile=build.mk); see 'unitsplit --help'"},
      {{"--makefile", "-n", "A.FOR", "B.FOR"},
       "unitsplit: extra operand 'B.FOR': one FILE is split a run; see 'unitsplit --help'"},
      {{"--makefile=sub/x.mk", "P"},
       "unitsplit: --makefile= takes a file name in the output directory, not the path 'sub/x.mk'; see 'unitsplit "
       "--help'"},
      {{"--makefile=../x.mk", "P"},
       "unitsplit: --makefile= takes a file name in the output directory, not the path '../x.mk'; see 'unitsplit "
       "--help'"},
      {{"--m"}, "unitsplit: option '--m' is ambiguous; possibilities: '--modern' '--makefile'; see 'unitsplit --help'"},
  };
  for (const Case& c : cases) {
    CommandLine line = parse(c.args);
    EXPECT_EQ(line.request, Request::UsageError) << c.error;
    // The parser's report carries its own line end, which the table leaves out.
    EXPECT_EQ(line.error, std::string(c.error) + "\n");
  }
}

}  // namespace
}  // namespace unitsplit
