// --makefile on the real binary: the makefile's text, and real builds of
// the units with make -j8 and gfortran, run as a user would after a split.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_harness.h"

namespace cli {
namespace {

struct Shell {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs a command with sh in `dir`.
Shell shell(const std::string& dir, const std::string& command) {
  Shell result;
  const std::string line = "cd '" + dir + "' && { " + command + "; } 2>&1";
  FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) return result;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) result.output.append(block, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool have_build_tools() { return shell("/", "command -v make && command -v gfortran && command -v ar").status == 0; }

#define SKIP_WITHOUT_BUILD_TOOLS() \
  if (!have_build_tools()) GTEST_SKIP() << "make, gfortran or ar is not installed"

// Splits `source` (a file of the sandbox) with these options and checks the
// split went well.
void split(const Sandbox& box, const std::vector<std::string>& args) {
  const RunResult r = box.run(args);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
}

// A build, then `make clean`, which leaves exactly what the split left.
void build_and_clean(const Sandbox& box, const std::string& dir, const std::string& make_args, const std::string& run,
                     const std::string& expected_output) {
  const std::map<std::string, std::string> split_files = box.files();
  const Shell built = shell(dir, "make -f units.mk -j8 " + make_args);
  ASSERT_EQ(built.status, 0) << built.output;
  const Shell ran = shell(dir, run);
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(ran.output, expected_output);
  const Shell cleaned = shell(dir, "make -f units.mk clean");
  ASSERT_EQ(cleaned.status, 0) << cleaned.output;
  EXPECT_EQ(box.files(), split_files);
}

const char kSmallMakefile[] = R"(# Made by unitsplit from SMALL.FOR: the rules that build its units,
# their library and their programs. Run "make -f units.mk", with -j to
# build in parallel; FC, FFLAGS, AR and LIBRARY may be set there too.
.POSIX:
.SUFFIXES:

FC = gfortran
FFLAGS = -O2
AR = ar
LIBRARY = libsmall.a

all: objects $(LIBRARY) programs

DRIVE.o: DRIVE.FOR
	$(FC) $(FFLAGS) -c DRIVE.FOR -o DRIVE.o
objects: DRIVE.o
programs: drive
drive: DRIVE.o $(LIBRARY)
	$(FC) $(FFLAGS) -o drive DRIVE.o $(BLOCK_DATA) $(LIBRARY)

SOLVE.o: SOLVE.FOR
	$(FC) $(FFLAGS) -c SOLVE.FOR -o SOLVE.o
objects $(LIBRARY): SOLVE.o

SOLVE.001.o: SOLVE.001
	$(FC) $(FFLAGS) -x f77 -c SOLVE.001 -o SOLVE.001.o
objects $(LIBRARY): SOLVE.001.o

SHARED.o: SHARED.FOR
	$(FC) $(FFLAGS) -c SHARED.FOR -o SHARED.o
objects $(LIBRARY): SHARED.o

COST$$.o: COST$$.FOR
	$(FC) $(FFLAGS) -c 'COST$$.FOR' -o 'COST$$.o'
objects $(LIBRARY): COST$$.o

OBJECTS = DRIVE.o SOLVE.o SOLVE.001.o SHARED.o 'COST$$.o'
LIBRARY_OBJECTS = SOLVE.o SOLVE.001.o SHARED.o 'COST$$.o'
BLOCK_DATA = SHARED.o
PROGRAMS = drive

$(LIBRARY):
	rm -f $(LIBRARY)
	$(AR) rcs $(LIBRARY) $(LIBRARY_OBJECTS)

clean:
	rm -f $(OBJECTS)
	rm -f $(PROGRAMS) $(LIBRARY) *.mod *.smod

.PHONY: all objects programs clean
)";

// The makefile leaves the rest as it was: console, unit files, LIB.CMD.
TEST(Makefile, TheTextForASmallSourceAndNothingElseChanged) {
  Sandbox with, without;
  for (const Sandbox* box : {&with, &without}) box->write("SMALL.FOR", read_file(fixture_path("build/SMALL.FOR")));
  const RunResult r = with.run({"--makefile", "SMALL.FOR"});
  const RunResult plain = without.run({"SMALL.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(r.err, "unitsplit: units.mk leaves out A:B.FOR: make cannot take its name\n");
  std::map<std::string, std::string> files = with.files();
  EXPECT_EQ(files["units.mk"], kSmallMakefile);
  files.erase("units.mk");
  EXPECT_EQ(files, without.files());
}

TEST(Makefile, TheSmallSourceBuildsWithItsNamesAsTheyAre) {
  SKIP_WITHOUT_BUILD_TOOLS();
  Sandbox box;
  box.write("SMALL.FOR", read_file(fixture_path("build/SMALL.FOR")));
  split(box, {"--makefile", "SMALL.FOR"});
  build_and_clean(box, box.dir(), "FFLAGS=-fdollar-ok", "./drive", "");
}

// The example's main program reads its legs from standard input and uses
// the constants of a block data, which no call pulls out of the library.
TEST(Makefile, TheExampleBuildsAndRunsAsTheWholeSourceDoes) {
  SKIP_WITHOUT_BUILD_TOOLS();
  const std::string source = read_file(example_path("SURVEY.FOR"));
  // The example's last unit lost its END; a compiler needs it, in the
  // split and in the whole source alike.
  const std::string end = "      END\r\n";
  const std::string legs =
      "1  45 00 00.00 100.000\n2  45 00 00.00 100.000\n"
      "3  45 00 00.00 100.000\n4  45 00 00.00 100.050\n";
  Sandbox whole;
  whole.write("SURVEY.FOR", source + end);
  whole.write("legs", legs);
  const Shell compiled = shell(whole.dir(), "gfortran -O2 -o whole SURVEY.FOR");
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  const Shell expected = shell(whole.dir(), "./whole < legs");
  ASSERT_EQ(expected.status, 0);
  ASSERT_NE(expected.output.find("PRECISION"), std::string::npos);

  Sandbox box;
  box.write("SURVEY.FOR", source);
  box.write("DMSRAD.FOR", "mine\n");  // so that one unit goes to DMSRAD.001
  box.write("legs", legs);
  split(box, {"--makefile", "SURVEY.FOR"});
  box.write("USAGE.FOR", read_file(box.path("USAGE.FOR")) + end);
  ASSERT_NE(read_file(box.path("units.mk")).find("-x f77 -c DMSRAD.001 -o DMSRAD.001.o"), std::string::npos);
  build_and_clean(box, box.dir(), "", "./traverse < legs", expected.output);
}

// The program comes before the module it uses and each submodule before its
// parent; two submodules are named IMPL. Split into a directory of its own.
TEST(Makefile, AModernSourceInTheWrongOrderBuildsInParallel) {
  SKIP_WITHOUT_BUILD_TOOLS();
  Sandbox box;
  box.write("wrong_order.f90", read_file(fixture_path("build/wrong_order.f90")));
  box.make_dir("units");
  split(box, {"--modern", "--makefile", "--directory=units", "wrong_order.f90"});
  EXPECT_FALSE(std::filesystem::exists(box.path("units.mk")));
  for (int round = 0; round < 3; ++round) {  // a wrong order would fail some of them
    build_and_clean(box, box.path("units"), "", "./aa_app", "          42   2.00000000       3.00000000    \n");
  }
}

// Fixed form, each USE of the program continued before its module's name:
// the program's compile waits for every module it uses.
TEST(Makefile, ContinuedUseStatementsOrderTheBuild) {
  SKIP_WITHOUT_BUILD_TOOLS();
  Sandbox box;
  box.write("continued_use.f", read_file(fixture_path("build/continued_use.f")));
  box.make_dir("units");
  split(box, {"--modern", "--makefile", "--directory=units", "continued_use.f"});
  EXPECT_NE(
      read_file(box.path("units/units.mk")).find("CU_APP.o: CU_APP.FOR $(module.H_MOD) $(module.M1) $(module.M2)"),
      std::string::npos);
  for (int round = 0; round < 10; ++round) {  // a missing edge fails some of them
    build_and_clean(box, box.path("units"), "", "./cu_app", "         111\n");
  }
}

}  // namespace
}  // namespace cli
