#include "records/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "testing/test_run.h"

namespace unitsplit {
namespace {

using namespace std::string_literals;

class FilesTest : public ::testing::Test {
 protected:
  // Built on the first call, so a test can first prepare the directory and the file system's
  // behaviour. Later calls return the same run, which keeps the files opened through it known
  // between calls.
  TestRun& run() {
    if (!run_) run_ = std::make_unique<TestRun>(console);
    return *run_;
  }
  Files& files() { return run().files; }

  TestConsole console;

 private:
  // Declared after console and so destroyed before it: the run is built on the console.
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
      {"PROG.FOR", true},
      {"  PROG.FOR  ", true},
      {"prog.for", false},
      {"SUBDIR", true},
      {"DANGLING.FOR", true},
      {"MISSING.FOR", false},
      {"", false},
      {"   ", false},
      // Device names are the rules' to reserve: here they are names like any.
      {"CON.FOR", false},
  };
  for (const Case& c : cases) EXPECT_EQ(files().name_taken(c.name), c.exists) << '"' << c.name << '"';
  EXPECT_FALSE(files().name_taken("P\0ROG.FOR"s));
}

// Unlinking A.FOR behind the run's back leaves its entry among the open files as the one reason
// for the name to be taken. Closing drops that entry, and the name is free again.
TEST_F(FilesTest, FilesOpenInThisRunExist) {
  console.work.write_file("SRC.FOR", "");
  OwnedOutputFile<> unit;
  ASSERT_TRUE(files().create(unit, "A.FOR"));
  ASSERT_EQ(::unlinkat(console.work.fd(), "A.FOR", 0), 0);
  EXPECT_TRUE(files().name_taken("A.FOR"));
  files().close(unit);
  EXPECT_FALSE(files().name_taken("A.FOR"));
}

// The old text is much longer than the new, so remains of it would show if the file were
// overwritten in place. The last piece, written without end_line, must arrive without CR LF.
TEST_F(FilesTest, AReplacementTakesTheNameOnlyWhenClosed) {
  console.work.write_file("LIB.CMD", std::string(500, 'x'));
  OwnedOutputFile<> file;
  files().replace(file, "LIB.CMD");
  file.write_text("AB");
  file.end_line();
  file.write_text("open");
  EXPECT_EQ(console.work.read_file("LIB.CMD"), std::string(500, 'x'));
  files().close(file);
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "AB\r\nopen");
  EXPECT_EQ(console.work.names(), (std::vector<std::string>{"LIB.CMD"}));
}

// The new text is compared with the old file as it is written out, over
// many buffers: an equal one keeps the old file (the same inode), one that
// differs anywhere, or is shorter or longer, replaces it, the bytes that
// agreed included.
TEST(FilesComparing, AnEqualFileIsKeptAnyOtherReplaced) {
  std::string old(200 * 1024, ' ');
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>('A' + i % 23);
  std::string late = old;
  late[150 * 1024] = '!';
  std::string early = old;
  early[0] = '!';
  const struct {
    const char* what;
    std::string text;
  } cases[] = {{"equal", old},
               {"differs late", late},
               {"differs at once", early},
               {"shorter", old.substr(0, 140 * 1024)},
               {"longer", old + "more"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestConsole console;
    TestRun run(console);
    console.work.write_file("LIB.CMD", old);
    struct stat before {};
    ASSERT_EQ(::fstatat(console.work.fd(), "LIB.CMD", &before, 0), 0);
    OwnedOutputFile<> file;
    run.files.replace(file, "LIB.CMD");
    // In pieces of odd sizes, so that the buffer is written out mid-text.
    for (std::size_t at = 0; at < c.text.size(); at += 7001) file.write_text(std::string_view(c.text).substr(at, 7001));
    run.files.close_all();
    struct stat after {};
    ASSERT_EQ(::fstatat(console.work.fd(), "LIB.CMD", &after, 0), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.text == old);
    EXPECT_EQ(console.work.read_file("LIB.CMD"), c.text);
    EXPECT_EQ(console.work.names(), (std::vector<std::string>{"LIB.CMD"}));
  }
}

// A file that was not there before is not "left as it was" when the run
// fails: nothing is said of it.
TEST_F(FilesTest, OnlyAFileThatExistsIsLeftAsItWas) {
  OwnedOutputFile<> file;
  files().replace_whole(file, "LIB.CMD");
  file.write_text("AB");
  files().close_all_quietly();
  EXPECT_TRUE(files().undone().left_alone[0].empty());
  EXPECT_EQ(console.work.names(), std::vector<std::string>{});
}

// Writing through LINKED.CMD or HARD.CMD would change TARGET, through DANGLING.CMD would create
// NOWHERE, and opening the FIFO for writing could block with no reader. Replacing the name itself
// avoids each of these, so TARGET must still say "keep" at the end. The five names are TARGET and
// the four replaced ones.
TEST_F(FilesTest, AReplacementNeverWritesThroughAName) {
  int dir = console.work.fd();
  console.work.write_file("TARGET", "keep");
  ASSERT_EQ(::symlinkat("TARGET", dir, "LINKED.CMD"), 0);
  ASSERT_EQ(::symlinkat("NOWHERE", dir, "DANGLING.CMD"), 0);
  ASSERT_EQ(::mkfifoat(dir, "FIFO.CMD", 0644), 0);
  ASSERT_EQ(::linkat(dir, "TARGET", dir, "HARD.CMD", 0), 0);
  for (const char* name : {"LINKED.CMD", "DANGLING.CMD", "FIFO.CMD", "HARD.CMD"}) {
    OwnedOutputFile<> file;
    files().replace(file, name);
    file.write_text(name);
    files().close(file);
    EXPECT_EQ(console.work.read_file(name), name);
  }
  EXPECT_EQ(console.work.read_file("TARGET"), "keep");
  EXPECT_FALSE(console.work.exists("NOWHERE"));
  EXPECT_EQ(console.work.names().size(), 5u);  // no file left besides them
}

// LIB.CMD does not exist beforehand, so the single name seen before the close is the temporary
// one. After the close the count is still one, but the name is LIB.CMD: the temporary name was
// moved, not left beside it.
TEST_F(FilesTest, WithoutUnnamedFilesAHiddenNameIsUsedAndLeftNowhere) {
  console.fs.real().refuse_unnamed_files();
  OwnedOutputFile<> file;
  files().replace(file, "LIB.CMD");
  file.write_text("new");
  EXPECT_EQ(console.work.names().size(), 1u);  // the hidden file
  files().close(file);
  EXPECT_EQ(console.work.names(), (std::vector<std::string>{"LIB.CMD"}));
  EXPECT_EQ(console.work.read_file("LIB.CMD"), "new");
}

// The source is recognised under its own name and through a link, since replacing either could
// cost the run its input.
TEST_F(FilesTest, WhatReplaceRefuses) {
  console.work.write_file("SRC.FOR", "source text");
  ASSERT_EQ(::symlinkat("SRC.FOR", console.work.fd(), "LINK.CMD"), 0);
  ASSERT_EQ(::mkdirat(console.work.fd(), "DIR.CMD", 0755), 0);
  console.work.write_file("MINE.CMD", "protected");
  console.fs.fail(Call::Access, "MINE.CMD", EACCES);  // as a read-only file is for a user
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"SRC.FOR", "it is the source file"},
      {"LINK.CMD", "it is the source file"},
      {"DIR.CMD", "Is a directory"},
      {"MINE.CMD", "Permission denied"},
  };
  for (const Case& c : cases) {
    TestRun run(console);  // a failure closes every file: each case starts anew
    // The source must be open before replace is called, so that there is a file to compare the
    // name with.
    run.files.open_source("SRC.FOR", LineRule::Cards);
    OwnedOutputFile<> file;
    EXPECT_EQ(run.status_of([&] { run.files.replace(file, c.name); }), 1) << c.name;
    // The console is shared by the cases, so just the end of its output is compared.
    EXPECT_TRUE(console.error_output().ends_with("unitsplit: cannot open "s + c.name + ": " + c.reason + "\n"))
        << console.error_output();
  }
  EXPECT_EQ(console.work.read_file("SRC.FOR"), "source text");
  EXPECT_EQ(console.work.read_file("MINE.CMD"), "protected");
}

// What a unit file may take the place of: never the source under any of its
// names, a directory or a file the user protected; a link is replaced
// itself, whatever it leads to.
TEST_F(FilesTest, WhatAUnitFileMayReplace) {
  const int dir = console.work.fd();
  console.work.write_file("SRC.FOR", "source text");
  console.work.write_file("OLD.FOR", "old");
  console.work.write_file("MINE.FOR", "protected");
  console.work.write_file("OTHER.TXT", "other");
  // A second hard link has no tie to the name SRC.FOR; it can be recognised only by being the same
  // file.
  ASSERT_EQ(::linkat(dir, "SRC.FOR", dir, "HARD.FOR", 0), 0);
  ASSERT_EQ(::symlinkat("SRC.FOR", dir, "LINK.FOR"), 0);
  // Two links deep, so looking at the first link's target name alone would not reveal the source.
  ASSERT_EQ(::symlinkat("LINK.FOR", dir, "CHAIN.FOR"), 0);
  ASSERT_EQ(::symlinkat("OTHER.TXT", dir, "ELSEWHERE.FOR"), 0);
  ASSERT_EQ(::symlinkat("NOWHERE", dir, "DANGLING.FOR"), 0);
  ASSERT_EQ(::mkdirat(dir, "DIR.FOR", 0755), 0);
  ASSERT_EQ(::mkfifoat(dir, "FIFO.FOR", 0644), 0);
  // Read-only: the look sends it to the access test, which refuses it as it
  // would for an ordinary user (root may write any file).
  ASSERT_EQ(::fchmodat(dir, "MINE.FOR", 0444, 0), 0);
  console.fs.fail(Call::Access, "MINE.FOR", EACCES);
  files().open_source("SRC.FOR", LineRule::Cards);
  // A link elsewhere or to nothing may be replaced, one that ends at the source may not.
  // MISSING.FOR is false because there is nothing to replace, and ../OLD.FOR because it leaves the
  // output directory.
  struct Case {
    const char* name;
    bool replaced;
  } cases[] = {
      {"OLD.FOR", true},  {"ELSEWHERE.FOR", true}, {"DANGLING.FOR", true}, {"FIFO.FOR", true},
      {"SRC.FOR", false}, {"HARD.FOR", false},     {"LINK.FOR", false},    {"CHAIN.FOR", false},
      {"DIR.FOR", false}, {"MINE.FOR", false},     {"MISSING.FOR", false}, {"../OLD.FOR", false},
  };
  for (const Case& c : cases) EXPECT_EQ(files().may_replace_unit(c.name), c.replaced) << c.name;
}

// B.FOR is a link to a missing TARGET: the name is taken all the same, and creating through it
// would make TARGET appear. A refused create leaves the file object closed, so it can be used for
// the next attempt.
TEST_F(FilesTest, CreateNeverTakesAnExistingName) {
  console.work.write_file("A.FOR", "mine");
  ASSERT_EQ(::symlinkat("TARGET", console.work.fd(), "B.FOR"), 0);
  OwnedOutputFile<> file;
  EXPECT_FALSE(files().create(file, "A.FOR"));
  EXPECT_FALSE(files().create(file, "B.FOR"));
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(console.work.read_file("A.FOR"), "mine");
  EXPECT_FALSE(console.work.exists("TARGET"));
}

// Unlike a taken name, which gives false, such a name ends the run, hence status_of around the
// call.
TEST_F(FilesTest, CreateRefusesNamesThatLeaveTheDirectory) {
  OwnedOutputFile<> file;
  EXPECT_EQ(run().status_of([&] { files().create(file, "../X.FOR"); }), 1);
  EXPECT_EQ(console.error_output(), "unitsplit: cannot open ../X.FOR: invalid file name\n");
}

// The system lets a directory be opened for reading and fails only at the read, so the open itself
// has to find this out.
TEST_F(FilesTest, ADirectoryFailsAtTheOpen) {
  ASSERT_EQ(::mkdirat(console.work.fd(), "DIR.FOR", 0755), 0);
  EXPECT_EQ(run().status_of([&] { files().open_source("DIR.FOR", LineRule::Cards); }), 1);
  EXPECT_EQ(console.error_output(), "unitsplit: cannot open DIR.FOR: Is a directory\n");
}

}  // namespace
}  // namespace unitsplit
