// Runs that end on a failure of the file system or the console, and the
// informational options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;

const std::string kSource = dos({"C     ONE", "      SUBROUTINE A", "      END"});

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

void expect_failure(const RunResult& r, const std::string& op, const std::string& name) {
  EXPECT_EQ(r.exit_status, 1);
  // One line: the operation, the file and the reason.
  EXPECT_EQ(r.err.rfind("unitsplit: cannot " + op + " " + name + ": ", 0), 0u) << testing::PrintToString(r.err);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << testing::PrintToString(r.err);
  EXPECT_EQ(r.err.find('\r'), std::string::npos);
}

TEST(Options, HelpGoesToStandardOutput) {
  Sandbox box;
  box.write("PROG.FOR", kSource);
  RunResult r = box.run({"--help"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(contains(r.out, "unitsplit")) << r.out;
  EXPECT_TRUE(contains(r.out, "sage")) << r.out;
  EXPECT_FALSE(contains(r.out, "\r"));
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", kSource}}));
}

TEST(Options, Version) {
  Sandbox box;
  RunResult r = box.run({"--version"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "unitsplit 1.0.0\n");
  EXPECT_EQ(box.files(), Files{});
}

TEST(Failures, ReadOnlySourceIsAccepted) {
  Sandbox box;
  box.write("PROG.FOR", kSource);
  box.set_mode("PROG.FOR", 0444);
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"A.FOR", 3}}, 3));
}

// A directory exists, so no prompt follows, but it cannot be read as a source.
TEST(Failures, SourceIsADirectory) {
  Sandbox box;
  box.make_dir("SRC.FOR");
  RunResult r = box.run({"SRC.FOR"});
  expect_failure(r, "open", "SRC.FOR");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(box.files(), (Files{{"SRC.FOR/", "<dir>"}}));
}

TEST(Failures, ResponseFileIsADirectory) {
  Sandbox box;
  box.write("PROG.FOR", kSource);
  box.make_dir("LIB.CMD");
  RunResult r = box.run({"PROG.FOR"});
  expect_failure(r, "open", "LIB.CMD");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", kSource}, {"LIB.CMD/", "<dir>"}}));
}

TEST(Failures, ConsoleOutputFull) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  Sandbox box;
  box.write("PROG.FOR", kSource);
  RunOptions options;
  options.args = {"PROG.FOR"};
  options.stdout_path = "/dev/full";
  RunResult r = box.run(options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err, "");
}

// A run started with standard descriptors closed must not hand their numbers
// to the files it opens: the console's text would land in LIB.CMD or a unit
// file. The source is long enough to make the console overflow its buffer
// during the run.
TEST(Failures, ClosedStandardDescriptorsAreNotReusedForFiles) {
  std::vector<std::string> lines;
  std::vector<std::string> objects;
  for (int i = 0; i < 2000; ++i) {
    std::string name = "S";
    name += std::to_string(1000 + i);
    lines.push_back("      SUBROUTINE " + name);
    lines.push_back("      END");
    objects.push_back(name + ".OBJ");
  }
  const std::string source = dos(lines);
  const std::string unit_file = dos({"      SUBROUTINE S1000", "      END"});
  struct Case {
    const char* name;
    bool in, out, err;
  } cases[] = {
      {"InputAndOutput", true, true, false},
      {"InputAndErrorOutput", true, false, true},
      {"AllThree", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.write("PROG.FOR", source);
    RunOptions options;
    options.args = {"PROG.FOR"};
    options.stdin_closed = c.in;
    options.stdout_closed = c.out;
    options.stderr_closed = c.err;
    RunResult r = box.run(options);
    const std::string lib = read_file(box.path("LIB.CMD"));
    EXPECT_EQ(lib.find("Writing"), std::string::npos) << "LIB.CMD begins " << lib.substr(0, 80);
    EXPECT_EQ(read_file(box.path("S1000.FOR")), unit_file);
    if (c.out) {
      // A closed standard output is a write failure: the run ends when the
      // console is first written out, with LIB.CMD complete up to there.
      EXPECT_EQ(r.exit_status, 1);
      auto entries = static_cast<std::size_t>(std::count(lib.begin(), lib.end(), '+'));
      ASSERT_GT(entries, 0u);
      ASSERT_LT(entries, objects.size());
      if (!c.err) {
        std::string report = "unitsplit: cannot write standard output: ";
        report.append(std::strerror(EBADF)).append("\n");
        // The unit being shown when the console failed cannot be finished.
        const std::string removed =
            "unitsplit: removed " + objects[entries].substr(0, 5) + ".FOR, which could not be finished\n";
        EXPECT_TRUE(r.err == report || r.err == report + removed) << r.err;
      }
      // Every unit file there is listed, and no other.
      EXPECT_EQ(box.files().size(), entries + 2);
      std::vector<std::string> written(objects.begin(), objects.begin() + static_cast<long>(entries));
      EXPECT_TRUE(lib == lib_cmd("PROG.LIB", written, false)) << "LIB.CMD ends " << lib.substr(lib.size() - 80);
    } else {
      // A closed error output only loses reports nobody can read.
      EXPECT_EQ(r.exit_status, 0);
      EXPECT_TRUE(lib == lib_cmd("PROG.LIB", objects)) << "LIB.CMD ends " << lib.substr(lib.size() - 80);
      EXPECT_EQ(box.files().size(), 2002u);
    }
  }
}

// Access failures cannot be made for a process that runs as root.
#define SKIP_AS_ROOT()                                                                \
  if (::geteuid() == 0)                                                               \
  GTEST_SKIP() << "running as root: access rights are not enforced, so this failure " \
                  "cannot be provoked"

TEST(AccessFailures, UnreadableSource) {
  SKIP_AS_ROOT();
  Sandbox box;
  box.write("PROG.FOR", kSource);
  box.set_mode("PROG.FOR", 0);
  RunResult r = box.run({"PROG.FOR"});
  expect_failure(r, "open", "PROG.FOR");
  EXPECT_EQ(r.out, "");
  box.set_mode("PROG.FOR", 0644);
  EXPECT_EQ(box.files(), (Files{{"PROG.FOR", kSource}}));
}

// Splits PROG.FOR in the subdirectory ro/ while nobody may write to it.
RunResult run_in_read_only_directory(const Sandbox& box) {
  box.set_mode("ro", 0555);
  RunOptions options;
  options.args = {"PROG.FOR"};
  options.subdir = "ro";
  RunResult r = box.run(options);
  box.set_mode("ro", 0755);
  return r;
}

TEST(AccessFailures, UnwritableDirectory) {
  SKIP_AS_ROOT();
  Sandbox box;
  box.write("ro/PROG.FOR", kSource);
  RunResult r = run_in_read_only_directory(box);
  expect_failure(r, "open", "LIB.CMD");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(box.files(), (Files{{"ro/", "<dir>"}, {"ro/PROG.FOR", kSource}}));
}

TEST(AccessFailures, ReadOnlyResponseFile) {
  SKIP_AS_ROOT();
  Sandbox box;
  box.write("PROG.FOR", kSource);
  box.write("LIB.CMD", "OLD TEXT\r\n");
  box.set_mode("LIB.CMD", 0444);
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(contains(r.err, "LIB.CMD")) << r.err;
  EXPECT_EQ(read_file(box.path("LIB.CMD")), "OLD TEXT\r\n");
  EXPECT_FALSE(std::filesystem::exists(box.path("A.FOR")));
}

// LIB.CMD is replaced as a whole name, which a directory nobody may write
// to does not allow: the old one stays as it was, and no unit is begun.
TEST(AccessFailures, ResponseFileCannotBeReplaced) {
  SKIP_AS_ROOT();
  Sandbox box;
  box.write("ro/PROG.FOR", kSource);
  box.write("ro/LIB.CMD", "OLD\r\n");
  RunResult r = run_in_read_only_directory(box);
  expect_failure(r, "open", "LIB.CMD");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(box.files(), (Files{{"ro/", "<dir>"}, {"ro/PROG.FOR", kSource}, {"ro/LIB.CMD", "OLD\r\n"}}));
}

// A dry run meets the same refusals as the run it shows.
TEST(AccessFailures, ADryRunFailsAsTheRunWould) {
  SKIP_AS_ROOT();
  Sandbox box;
  box.write("PROG.FOR", kSource);
  box.write("LIB.CMD", "OLD TEXT\r\n");
  box.set_mode("LIB.CMD", 0444);
  box.write("ro/PROG.FOR", kSource);
  box.set_mode("ro", 0555);
  RunOptions in_ro;
  in_ro.subdir = "ro";
  for (RunOptions options : {RunOptions{}, in_ro}) {
    options.args = {"PROG.FOR"};
    RunResult real = box.run(options);
    options.args.insert(options.args.begin(), "--dry-run");
    RunResult dry = box.run(options);
    EXPECT_EQ(dry.exit_status, 1);
    EXPECT_EQ(dry.exit_status, real.exit_status);
    EXPECT_EQ(dry.out, real.out);
    EXPECT_EQ(dry.err, real.err);
  }
  box.set_mode("ro", 0755);
}

}  // namespace
}  // namespace cli
