// Runs that end on a failure of the file system or the console, and the
// informational options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;

const std::string kSource = dos({"C     ONE", "      SUBROUTINE A", "      END"});

bool contains(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

void expect_failure(const RunResult& r, const std::string& op, const std::string& name) {
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err.rfind("\r\nunitsplit: cannot " + op + " " + name + "\r\nunitsplit: ", 0), 0u)
      << testing::PrintToString(r.err);
  EXPECT_EQ(r.err.substr(r.err.size() < 2 ? 0 : r.err.size() - 2), "\r\n");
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

TEST(AccessFailures, UnwritableDirectory) {
  SKIP_AS_ROOT();
  Sandbox box;
  box.write("ro/PROG.FOR", kSource);
  box.set_mode("ro", 0555);
  RunOptions options;
  options.args = {"PROG.FOR"};
  options.subdir = "ro";
  RunResult r = box.run(options);
  expect_failure(r, "open", "LIB.CMD");
  EXPECT_EQ(r.out, "");
  box.set_mode("ro", 0755);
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

// The unit file cannot be created; what LIB.CMD got so far is still written.
TEST(AccessFailures, UnitFileCannotBeCreated) {
  SKIP_AS_ROOT();
  Sandbox box;
  box.write("ro/PROG.FOR", kSource);
  box.write("ro/LIB.CMD", "OLD\r\n");
  box.set_mode("ro", 0555);
  RunOptions options;
  options.args = {"PROG.FOR"};
  options.subdir = "ro";
  RunResult r = box.run(options);
  expect_failure(r, "open", "A.FOR");
  EXPECT_EQ(r.out, "");
  box.set_mode("ro", 0755);
  EXPECT_EQ(box.files(), (Files{{"ro/", "<dir>"},
                                {"ro/PROG.FOR", kSource},
                                {"ro/LIB.CMD", lib_cmd("PROG.LIB", {}, false)}}));
}

}  // namespace
}  // namespace cli
