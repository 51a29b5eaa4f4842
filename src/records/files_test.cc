#include "records/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "records/test_run.h"

namespace unitsplit {
namespace {

using namespace std::string_literals;

class FilesTest : public ::testing::Test {
 protected:
  TestRun& run() {
    if (!run_) run_ = std::make_unique<TestRun>(console);
    return *run_;
  }
  Files& files() { return run().files; }

  TestConsole console;

 private:
  std::unique_ptr<TestRun> run_;
};

TEST_F(FilesTest, ExistenceTest) {
  console.work.write_file("PROG.FOR", "x");
  ASSERT_EQ(::mkdirat(console.work.fd(), "SUBDIR", 0755), 0);
  ASSERT_EQ(::symlinkat("NOWHERE", console.work.fd(), "DANGLING.FOR"), 0);
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {
      {"PROG.FOR", true},       {"  PROG.FOR  ", true},  {"prog.for", false},   {"SUBDIR", true},
      {"DANGLING.FOR", true},   {"MISSING.FOR", false},  {"", false},           {"   ", false},
      {"CON.FOR", true},        {"PRN.001", true},       {"LPT1.FOR", true},    {"LINE", true},
      {"ERR.X.FOR", false},     {"CON.X.FOR", false},    {"con.for", false},    {"LPT5.FOR", false},
      {"USER.", true},          {"NUL.A.B", false},      {"COM1.OBJ", true},    {"AUX", true},
  };
  for (const Case& c : cases) EXPECT_EQ(files().file_exists(c.name), c.exists) << '"' << c.name << '"';
  EXPECT_FALSE(files().file_exists("P\0ROG.FOR"s));
}

TEST_F(FilesTest, FilesOpenInThisRunExist) {
  console.work.write_file("SRC.FOR", "");
  OutputFile unit;
  ASSERT_TRUE(files().create(unit, "A.FOR"));
  ASSERT_EQ(::unlinkat(console.work.fd(), "A.FOR", 0), 0);
  EXPECT_TRUE(files().file_exists("A.FOR"));
  files().close(unit);
  EXPECT_FALSE(files().file_exists("A.FOR"));
}

TEST_F(FilesTest, ReplaceCutsTheOldTextAtTheFirstWrite) {
  console.work.write_file("LIB.CMD", std::string(500, 'x'));
  OutputFile file;
  files().replace(file, "LIB.CMD");
  EXPECT_EQ(console.work.read_file("LIB.CMD").size(), 500u);
  file.write_text("AB");
  file.end_line();
  file.write_text("open");
  files().close(file);
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "AB\r\nopen");
}

TEST_F(FilesTest, AFileThatCannotBeCutIsLeftAsItWas) {
  console.work.write_file("LIB.CMD", "old");
  console.fs.fail(Call::Truncate, "LIB.CMD", EACCES);
  OutputFile file;
  files().replace(file, "LIB.CMD");
  EXPECT_EQ(run().status_of([&] { file.write_text("new"); }), 1);
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "old");
  EXPECT_EQ(console.error_output(), "\r\nunitsplit: cannot write LIB.CMD\r\nunitsplit: Permission denied\r\n");
}

TEST_F(FilesTest, CreateNeverTakesAnExistingName) {
  console.work.write_file("A.FOR", "mine");
  ASSERT_EQ(::symlinkat("TARGET", console.work.fd(), "B.FOR"), 0);
  OutputFile file;
  EXPECT_FALSE(files().create(file, "A.FOR"));
  EXPECT_FALSE(files().create(file, "B.FOR"));
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(console.work.read_file("A.FOR"), "mine");
  EXPECT_FALSE(console.work.exists("TARGET"));
}

TEST_F(FilesTest, CreateRefusesNamesThatLeaveTheDirectory) {
  OutputFile file;
  EXPECT_EQ(run().status_of([&] { files().create(file, "../X.FOR"); }), 1);
  EXPECT_EQ(console.error_output(), "\r\nunitsplit: cannot open ../X.FOR\r\nunitsplit: invalid file name\r\n");
}

TEST_F(FilesTest, TheSourceIsNeverOpenedForWriting) {
  console.work.write_file("LIB.CMD", "source text");
  files().open_source("LIB.CMD");
  OutputFile file;
  EXPECT_EQ(run().status_of([&] { files().replace(file, "LIB.CMD"); }), 1);
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "source text");
  EXPECT_NE(console.error_output().find("it is the source file"), std::string::npos);
}

TEST_F(FilesTest, ADirectoryFailsAtTheOpen) {
  ASSERT_EQ(::mkdirat(console.work.fd(), "DIR.FOR", 0755), 0);
  EXPECT_EQ(run().status_of([&] { files().open_source("DIR.FOR"); }), 1);
  EXPECT_EQ(console.error_output(), "\r\nunitsplit: cannot open DIR.FOR\r\nunitsplit: Is a directory\r\n");
}

}  // namespace
}  // namespace unitsplit
