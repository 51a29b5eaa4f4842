#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unitsplit {
namespace {

CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "unitsplit");
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

std::string file_of(const CommandLine& line) { return line.options.file ? line.options.file : "(none)"; }

TEST(CommandLine, OptionsComeBeforeFile) {
  struct Case {
    std::vector<const char*> args;
    const char* file;
  } cases[] = {
      {{}, "(none)"},
      {{"PROG.FOR"}, "PROG.FOR"},
      {{"PROG.FOR", "--dry-run", "IGNORED"}, "PROG.FOR"},  // after FILE nothing is an option
      {{"--dry-run", "PROG.FOR"}, "PROG.FOR"},
      {{"--", "--only=X"}, "--only=X"},
      {{"--dry-run", "--", "--"}, "--"},
      {{"-x"}, "-x"},  // one dash is a file name, as it always was
      {{"-"}, "-"},
      {{"--only", "A", "B.FOR"}, "B.FOR"},
  };
  for (const Case& c : cases) {
    CommandLine line = parse(c.args);
    EXPECT_EQ(line.request, Request::Run) << line.error;
    EXPECT_EQ(file_of(line), c.file);
  }
}

TEST(CommandLine, Values) {
  CommandLine line =
      parse({"--only=solve", "--only", "Main", "--dir=out", "--dry", "--modern", "--free-form", "P.F90"});
  ASSERT_EQ(line.request, Request::Run) << line.error;
  EXPECT_EQ(line.options.only, (std::vector<std::string>{"SOLVE", "MAIN"}));
  EXPECT_STREQ(line.options.directory, "out");
  EXPECT_TRUE(line.options.dry_run);
  EXPECT_TRUE(line.options.modern);
  EXPECT_TRUE(line.options.free_form);
  EXPECT_STREQ(line.options.file, "P.F90");
  EXPECT_STREQ(parse({"--directory", "a dir", "X"}).options.directory, "a dir");
  EXPECT_EQ(parse({"P.FOR"}).options.makefile, nullptr);
  EXPECT_STREQ(parse({"--makefile", "P.FOR"}).options.makefile, "units.mk");
  EXPECT_STREQ(parse({"--makefile", "P.FOR"}).options.file, "P.FOR");  // its value only ever follows "="
  EXPECT_STREQ(parse({"--make=build.mk", "P.FOR"}).options.makefile, "build.mk");
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_EQ(parse({"--help", "IGNORED"}).request, Request::Help);
  EXPECT_EQ(parse({"--version"}).request, Request::Version);
  EXPECT_EQ(parse({"--version", "--help"}).request, Request::Help);
  EXPECT_EQ(parse({"--vers"}).request, Request::Version);
  EXPECT_EQ(parse({"PROG.FOR", "--help"}).request, Request::Run);
}

TEST(CommandLine, UsageErrors) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--nope"},
       "unitsplit: unknown option '--nope' (a file of that name is reached as ./--nope); see 'unitsplit --help'"},
      {{"--=x"}, "unitsplit: unknown option '--=x' (a file of that name is reached as ./--=x); see 'unitsplit --help'"},
      {{"--d"}, "unitsplit: option '--d' is ambiguous; see 'unitsplit --help'"},
      {{"--only"}, "unitsplit: option '--only' needs a value; see 'unitsplit --help'"},
      {{"--only="}, "unitsplit: --only needs a unit name; see 'unitsplit --help'"},
      {{"--directory="}, "unitsplit: --directory needs a directory; see 'unitsplit --help'"},
      {{"--dry-run=yes"}, "unitsplit: option '--dry-run' takes no value; see 'unitsplit --help'"},
      {{"--free-form", "P.F90"}, "unitsplit: --free-form goes with --modern; see 'unitsplit --help'"},
      {{"--makefile="}, "unitsplit: --makefile= needs a file name; see 'unitsplit --help'"},
      {{"--m"}, "unitsplit: option '--m' is ambiguous; see 'unitsplit --help'"},
  };
  for (const Case& c : cases) {
    CommandLine line = parse(c.args);
    EXPECT_EQ(line.request, Request::UsageError) << c.args[0];
    EXPECT_EQ(line.error, std::string(c.error) + "\n");
  }
}

}  // namespace
}  // namespace unitsplit
