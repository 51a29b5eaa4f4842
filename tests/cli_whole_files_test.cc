// What a run that cannot finish leaves behind, on the real binary: runs that
// would fail at the final rename are refused at the start, and so are their
// dry runs; a close that fails is a failure; control bytes never reach a
// name.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;

const std::string kTwoUnits = dos({"      SUBROUTINE A", "      END", "      SUBROUTINE B", "      END"});
const std::string kOldLib = "OLD LIBRARY RESPONSE\r\n";

bool have_program(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The run and its dry run are refused alike, before anything is written.
void expect_refused_at_the_start(const Sandbox& box, const RunOptions& options, const std::string& reason) {
  const Files before = box.files();
  const std::string report = "unitsplit: cannot open LIB.CMD: " + reason + "\n";
  for (bool dry : {false, true}) {
    SCOPED_TRACE(dry ? "dry run" : "run");
    RunOptions o = options;
    if (dry) o.args.insert(o.args.begin(), "--dry-run");
    RunResult r = box.run(o);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, report);
    EXPECT_EQ(box.files(), before);
  }
}

// In a sticky directory such as /tmp only LIB.CMD's owner (or the
// directory's) may rename over it, even where others may write it.
TEST(StartChecks, AnotherUsersLibCmdInAStickyDirectoryIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give LIB.CMD an owner other than the user who runs the tool";
  const std::string as_nobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups";
  if (!have_program("setpriv") || std::system((as_nobody + " test -x " + binary_path()).c_str()) != 0) {
    GTEST_SKIP() << "needs setpriv, and a build the user nobody can reach, to run the tool as nobody";
  }
  Sandbox box;
  ASSERT_EQ(::chmod(box.dir().c_str(), 0755), 0);  // for nobody to reach
  box.make_dir("shared");
  box.set_mode("shared", 01777);
  box.write("shared/PROG.FOR", kTwoUnits);
  box.write("shared/LIB.CMD", kOldLib);
  box.set_mode("shared/LIB.CMD", 0666);
  RunOptions options;
  options.args = {"PROG.FOR"};
  options.subdir = "shared";
  options.run_under = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  expect_refused_at_the_start(box, options, "it is another user's, in a directory where only its owner may replace it");
}

// A LIB.CMD that something is mounted on cannot be renamed over.
TEST(StartChecks, ALibCmdThatIsAMountPointIsRefused) {
  Sandbox box;
  box.write("PROG.FOR", kTwoUnits);
  box.write("LIB.CMD", kOldLib);
  box.write("elsewhere/LIB.CMD", "MOUNTED\r\n");
  if (::mount(box.path("elsewhere/LIB.CMD").c_str(), box.path("LIB.CMD").c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "bind mounts are not allowed here";
  }
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{box.path("LIB.CMD")};
  RunOptions options;
  options.args = {"PROG.FOR"};
  expect_refused_at_the_start(box, options, "it is a mount point, which cannot be replaced");
}

// A close that fails, even one a signal interrupted, may have lost what it
// was writing out: the unit is removed, not listed, and the run fails.
TEST(CloseFailures, AnInterruptedCloseOfAUnitFileIsAFailure) {
  if (!have_program("strace") || std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs strace, allowed to trace, to make close fail";
  }
  Sandbox box;
  box.write("PROG.FOR", kTwoUnits);
  RunOptions options;
  options.args = {"PROG.FOR"};
  // Only the closes of A.FOR fail: the path names it whole.
  const std::string unit = std::filesystem::canonical(box.dir()).string() + "/A.FOR";
  // The leak check of a sanitized build does not work under a tracer.
  options.run_under = {"strace", "-qq",
                       "-o",     "/dev/null",
                       "-E",     "ASAN_OPTIONS=detect_leaks=0",
                       "-P",     unit,
                       "-e",     "inject=close:error=EINTR"};
  RunResult r = box.run(options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err,
            "unitsplit: cannot close A.FOR: Interrupted system call\n"
            "unitsplit: removed A.FOR, which could not be finished\n");
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", kTwoUnits}, {"LIB.CMD", lib_cmd("PROG.LIB", {}, false)}}));
}

// Control bytes in a header would send terminal sequences to the console
// and into LIB.CMD and the file's name: they are no part of the name.
TEST(Names, ControlBytesAreDroppedFromUnitNames) {
  const std::string source = dos({"      SUBROUTINE \x1b[31mRED", "      END", std::string("      SUBROUTINE A\0B", 20),
                                  "      END", "      SUBROUTINE\tFOO(X)", "      END"});
  Sandbox box;
  box.write("PROG.FOR", source);
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, transcript({{"[31MRED.FOR", 2}, {"AB.FOR", 2}, {"FOO.FOR", 2}}, 6));
  Files files = box.files();
  EXPECT_EQ(files["LIB.CMD"], lib_cmd("PROG.LIB", {"[31MRED.OBJ", "AB.OBJ", "FOO.OBJ"}));
  EXPECT_EQ(files.size(), 5u);
  EXPECT_EQ(files["AB.FOR"], dos({std::string("      SUBROUTINE A\0B", 20), "      END"}));
}

}  // namespace
}  // namespace cli
