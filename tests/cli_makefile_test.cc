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
# build in parallel; FC, FFLAGS, AR and LIBRARY may be set there too,
# and LDFLAGS (before the objects) and LDLIBS (after the library) link
# the programs with outside libraries: LDFLAGS=-L/opt/lib LDLIBS=-lext.
.POSIX:
.SUFFIXES:

FC = gfortran
FFLAGS = -O2
LDFLAGS =
LDLIBS =
AR = ar
LIBRARY = libsmall.a

all: objects $(LIBRARY) programs

DRIVE.o: DRIVE.FOR
	$(FC) $(FFLAGS) -c DRIVE.FOR -o DRIVE.o
objects: DRIVE.o
programs: drive
drive: DRIVE.o $(LIBRARY)
	$(FC) $(FFLAGS) $(LDFLAGS) -o drive DRIVE.o $(BLOCK_DATA) $(LIBRARY) $(LDLIBS)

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

// The lines a source's module statements give, and those they must not:
// a module no unit defines adds no edge (a compiler's own none at all, any
// other a comment line and a hint), and a unit never waits for itself.
TEST(Makefile, ModulesFromOutsideAndFromTheUnitItself) {
  const std::string source =
      "module m\n"
      "integer :: x\n"
      "end module m; module n\n"  // N's header goes to M.F90
      "use m\n"
      "end module n\n"
      "module k; use k_helper\n"
      "end module k; module j; use k\n"  // K.F90 uses what it defines
      "end module j\n"
      "program p\n"
      "use n\n"
      "use iso_fortran_env\n"
      "use omp_lib\n"
      "use testdrive\n"
      "use :: pyplot_module, only: plot\n"
      "use testdrive\n"
      "end program p\n"
      "submodule (stdlib_sorting) impl\n"
      "end submodule impl\n";
  Sandbox box;
  box.write("loop.f90", source);
  const RunResult r = box.run({"--modern", "--makefile", "loop.f90"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err,
            "unitsplit: hint: 2 lines end one unit and begin the next (the first is line 3): a line is never cut, "
            "so the two files do not compile alone; begin the next unit on a line of its own\n"
            "unitsplit: hint: 4 modules come from outside the source: K_HELPER, TESTDRIVE, PYPLOT_MODULE, "
            "STDLIB_SORTING: their .mod files must be found through FFLAGS\n");
  const std::string makefile = read_file(box.path("units.mk"));
  struct Line {
    const char* text;
    bool there;
  } lines[] = {
      {"\nmodule.M = M.o\nmodule.N = M.o\nmodule.K = K.o\nmodule.J = K.o\n", true},
      {"\n# From outside the source, their .mod files found through FFLAGS: K_HELPER TESTDRIVE PYPLOT_MODULE "
       "STDLIB_SORTING\n",
       true},
      {"\nM.o: M.F90\n", true},
      {"\nN.o: N.F90 $(module.M)\n", true},
      {"\nK.o: K.F90\n", true},
      {"\nJ.o: J.F90\n", true},
      {"\nP.o: P.F90 $(module.N)\n", true},
      {"\nIMPL.o: IMPL.F90\n", true},
      {"\nLDFLAGS =\nLDLIBS =\n", true},
      {"\t$(FC) $(FFLAGS) $(LDFLAGS) -o p P.o $(BLOCK_DATA) $(LIBRARY) $(LDLIBS)\n", true},
      {"ISO_FORTRAN_ENV", false},
      {"OMP_LIB", false},
      {"$(module.TESTDRIVE)", false},
  };
  for (const Line& l : lines) EXPECT_EQ(makefile.find(l.text) != std::string::npos, l.there) << l.text << makefile;
}

// Every macro the makefile names is defined in it, and it reads as POSIX
// make wants.
TEST(Makefile, MakeWarnsOfNothingUndefined) {
  SKIP_WITHOUT_BUILD_TOOLS();
  Sandbox box;
  box.write("uses.f90", "program p\nuse iso_fortran_env\nuse outside_mod\nend program p\n");
  split(box, {"--modern", "--makefile", "uses.f90"});
  const Shell planned = shell(box.dir(), "make --warn-undefined-variables -n -f units.mk");
  EXPECT_EQ(planned.status, 0) << planned.output;
  EXPECT_EQ(planned.output.find("warning"), std::string::npos) << planned.output;
}

// A program is never a target named like a file the rules do not make: the
// source, the library, a file this run writes, a file that is there; the
// programs the old makefile built are its own again.
TEST(Makefile, ProgramsNeverNameAFileTheSplitDidNotMake) {
  Sandbox box;
  box.write("heat", "      PROGRAM HEAT\n      END\n");
  box.write("P.FOR",
            "      PROGRAM UNITS.MK\n      END\n      PROGRAM LIBP.A\n      END\n"
            "      PROGRAM DRIVE\n      END\n      PROGRAM RUN\n      END\n");
  box.write("drive", "the user's own\n");
  RunResult r = box.run({"--makefile", "heat"});
  EXPECT_EQ(r.err, "unitsplit: units.mk leaves out HEAT.FOR: its program would be named like the source\n");
  r = box.run({"--makefile", "P.FOR"});
  EXPECT_EQ(r.err,
            "unitsplit: units.mk leaves out UNITS.MK.FOR: its program would be named like a file this run writes\n"
            "unitsplit: units.mk leaves out LIBP.A.FOR: its program would be named like the library\n"
            "unitsplit: units.mk leaves out DRIVE.FOR: its program would be named like a file that is there and "
            "that it does not build\n");
  std::string makefile = read_file(box.path("units.mk"));
  EXPECT_NE(makefile.find("\nPROGRAMS = run\n"), std::string::npos) << makefile;
  EXPECT_EQ(read_file(box.path("drive")), "the user's own\n");

  // The user's file gone, the program is built, and then is there when the
  // source is split again.
  std::filesystem::remove(box.path("drive"));
  r = box.run({"--replace", "--makefile", "P.FOR"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  box.write("drive", "built by make\n");
  r = box.run({"--replace", "--makefile", "P.FOR"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  makefile = read_file(box.path("units.mk"));
  EXPECT_NE(makefile.find("\nPROGRAMS = drive run\n"), std::string::npos) << makefile;
}

// The lines the INCLUDE lines give, split beside the source: each file
// found once, as written; one found nowhere named in a hint; clean's wild
// cards never take an included file.
TEST(Makefile, IncludedFilesInTheRules) {
  Sandbox box;
  box.write("PROG.FOR",
            "      SUBROUTINE S\n"
            "      INCLUDE 'inc/sizes.h'\n"
            "      INCLUDE 'DEFS.mod'\n"
            "      INCLUDE 'inc/sizes.h'\n"
            "      INCLUDE 'GONE.INC'\n"
            "      END\n"
            "      SUBROUTINE T\n"
            "      INCLUDE 'GONE.INC'\n"
            "      END\n");
  box.write("inc/sizes.h", "      PARAMETER (N = 3)\n");
  box.write("DEFS.mod", "      INTEGER K\n");
  const RunResult r = box.run({"--makefile", "PROG.FOR"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err,
            "unitsplit: hint: 1 included file is neither in the output directory nor beside the source, and no "
            "object depends on it: GONE.INC\n");
  const std::string makefile = read_file(box.path("units.mk"));
  EXPECT_NE(makefile.find("\nS.o: S.FOR inc/sizes.h DEFS.mod\n\t$(FC) $(FFLAGS) -c S.FOR -o S.o\n"), std::string::npos)
      << makefile;
  EXPECT_NE(makefile.find("\nT.o: T.FOR\n"), std::string::npos) << makefile;
  EXPECT_NE(makefile.find("\trm -f $(PROGRAMS) $(LIBRARY) *.smod\n"), std::string::npos) << makefile;
}

// Sets a file's times an hour ahead, as an edit after the build does.
std::string edit_later(const std::string& file) { return "touch -d @$(( $(date +%s) + 3600 )) " + file; }

// The fixed-form loop: a source beside its INCLUDE file, split into another
// directory, builds there; an edit of the included file rebuilds the
// objects that include it and only those.
TEST(Makefile, AnIncludeFileBesideTheSourceIsFoundAndTracked) {
  SKIP_WITHOUT_BUILD_TOOLS();
  Sandbox box;
  box.write("src/PROG.FOR",
            "      PROGRAM HEAT\n"
            "      INCLUDE 'COMMON.INC'\n"
            "      T = 1.0\n"
            "      CALL STEP\n"
            "      PRINT '(F4.1)', T\n"
            "      END\n"
            "      SUBROUTINE STEP\n"
            "      INCLUDE 'COMMON.INC'\n"
            "      T = T + 1.0\n"
            "      END\n"
            "      SUBROUTINE NOTE\n"
            "      PRINT *, 'NOTE'\n"
            "      END\n");
  box.write("src/COMMON.INC", "      COMMON /STATE/ T\n");
  box.make_dir("out");
  split(box, {"--makefile", "--directory=out", "src/PROG.FOR"});
  const std::string makefile = read_file(box.path("out/units.mk"));
  EXPECT_NE(makefile.find("\nHEAT.o: HEAT.FOR ../src/COMMON.INC\n\t$(FC) $(FFLAGS) -I../src -c HEAT.FOR -o HEAT.o\n"),
            std::string::npos)
      << makefile;
  EXPECT_NE(makefile.find("\nNOTE.o: NOTE.FOR\n\t$(FC) $(FFLAGS) -c NOTE.FOR -o NOTE.o\n"), std::string::npos);

  const std::string out = box.path("out");
  ASSERT_EQ(shell(out, "make -f units.mk -j8").status, 0);
  EXPECT_EQ(shell(out, "./heat").output, " 2.0\n");
  EXPECT_EQ(shell(out, "make -q -f units.mk").status, 0);
  ASSERT_EQ(shell(box.dir(), edit_later("src/COMMON.INC")).status, 0);
  const Shell planned = shell(out, "make -n -f units.mk");
  EXPECT_NE(planned.output.find("-c HEAT.FOR"), std::string::npos) << planned.output;
  EXPECT_NE(planned.output.find("-c STEP.FOR"), std::string::npos) << planned.output;
  EXPECT_EQ(planned.output.find("-c NOTE.FOR"), std::string::npos) << planned.output;

  // make clean leaves the included file and the split's files.
  ASSERT_EQ(shell(out, "make -f units.mk clean").status, 0);
  EXPECT_TRUE(std::filesystem::exists(box.path("src/COMMON.INC")));
  EXPECT_TRUE(std::filesystem::exists(box.path("out/HEAT.FOR")));
}

// The modern loop: a header read through #include, a module from a library
// built elsewhere (found through FFLAGS, linked through LDFLAGS and LDLIBS)
// and a compiler's own module.
TEST(Makefile, AModernSourceWithAHeaderAndAnOutsideModuleBuildsAndRebuilds) {
  SKIP_WITHOUT_BUILD_TOOLS();
  Sandbox box;
  box.write("ext/outside_mod.f90",
            "module outside_mod\nimplicit none\ncontains\n"
            "integer function twice(i)\ninteger, intent(in) :: i\ntwice = 2 * i\nend function twice\n"
            "end module outside_mod\n");
  ASSERT_EQ(shell(box.path("ext"), "gfortran -c outside_mod.f90 && ar rcs libext.a outside_mod.o").status, 0);
  box.write("kinds.h", "#define WIDTH 21\n");
  box.write("app.F90",
            "module sizes\n"
            "use iso_fortran_env, only: int32\n"
            "#include \"kinds.h\"\n"
            "integer(int32), parameter :: width = WIDTH\n"
            "end module sizes\n"
            "module report\n"
            "use sizes\n"
            "end module report\n"
            "program app\n"
            "use report\n"
            "use outside_mod\n"
            "print '(I0)', twice(width)\n"
            "end program app\n"
            "subroutine apart\n"
            "end subroutine apart\n");
  const RunResult r = box.run({"--modern", "--makefile", "app.F90"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err,
            "unitsplit: hint: 1 module comes from outside the source: OUTSIDE_MOD: its .mod file must be found "
            "through FFLAGS\n");
  const std::string make = "make --warn-undefined-variables -f units.mk FFLAGS=-I./ext LDFLAGS=-L./ext LDLIBS=-lext";
  const Shell built = shell(box.dir(), make + " -j8");
  ASSERT_EQ(built.status, 0) << built.output;
  EXPECT_EQ(built.output.find("warning"), std::string::npos) << built.output;
  EXPECT_EQ(shell(box.dir(), "./app").output, "42\n");
  EXPECT_EQ(shell(box.dir(), make + " -q").status, 0);

  // The header changed: its unit and the units that use its module, then
  // the library and the program; not the unit apart.
  ASSERT_EQ(shell(box.dir(), edit_later("kinds.h")).status, 0);
  const Shell planned = shell(box.dir(), make + " -n");
  for (const char* compiled : {"-c SIZES.F90", "-c REPORT.F90", "-c APP.F90", "-o app"})
    EXPECT_NE(planned.output.find(compiled), std::string::npos) << compiled << planned.output;
  EXPECT_EQ(planned.output.find("-c APART.F90"), std::string::npos) << planned.output;

  // Edited and split again, it builds what the edit says.
  box.write("kinds.h", "#define WIDTH 50\n");
  ASSERT_EQ(box.run({"--modern", "--replace", "--makefile", "app.F90"}).exit_status, 0);
  ASSERT_EQ(shell(box.dir(), make).status, 0);
  EXPECT_EQ(shell(box.dir(), "./app").output, "100\n");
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
