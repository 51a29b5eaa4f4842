#include "output/unit_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "analysis/card_rules.h"
#include "records/dry_run_file_system.h"
#include "testing/test_run.h"

namespace unitsplit {
namespace {

class UnitFilesTest : public ::testing::Test {
 protected:
  std::string opened(const char* name) {
    std::optional<UnitFileName> chosen = units.open(rules, name);
    return chosen ? std::string(chosen->view()) : "(all taken)";
  }

  TestConsole test;
  TestRun run{test};
  UnitFiles units{run.files};
  CardRules rules;
};

TEST_F(UnitFilesTest, TheLowestFreeNameIsChosen) {
  test.work.write_file("SOLVE.FOR", "mine");
  test.work.write_file("SOLVE.002", "mine");
  ASSERT_EQ(::mkdirat(test.work.fd(), "SOLVE.001", 0755), 0);
  EXPECT_EQ(opened("SOLVE"), "SOLVE.003");
  units.close();
  // A name taken at creation, after the existence test, is passed over too.
  test.fs.fail(Call::Open, "SOLVE.004", EEXIST);
  EXPECT_EQ(opened("SOLVE"), "SOLVE.005");
  units.close();
  EXPECT_EQ(test.work.read_file("SOLVE.FOR"), "mine");
}

// The calls made on the file system from here on, but for closes, writes
// and the look at a closing file's identity.
class CallsSince {
 public:
  explicit CallsSince(const TestFileSystem& fs) : fs_(fs), start_(fs.log().size()) {}
  std::vector<std::string> lookups() const {
    std::vector<std::string> calls(fs_.log().begin() + static_cast<std::ptrdiff_t>(start_), fs_.log().end());
    std::erase_if(calls, [](const std::string& c) {
      return c.starts_with("close") || c.starts_with("write") || c.starts_with("fstat");
    });
    return calls;
  }

 private:
  const TestFileSystem& fs_;
  std::size_t start_;
};

TEST_F(UnitFilesTest, TheCreationIsTheExistenceTest) {
  test.work.write_file("SOLVE.FOR", "mine");
  ASSERT_EQ(::symlinkat("NOWHERE", test.work.fd(), "SOLVE.001"), 0);
  CallsSince calls(test.fs);
  EXPECT_EQ(opened("SOLVE"), "SOLVE.002");
  units.close();
  EXPECT_EQ(calls.lookups(), (std::vector<std::string>{"open SOLVE.FOR", "open SOLVE.001", "open SOLVE.002"}));
  EXPECT_EQ(test.work.read_file("SOLVE.FOR"), "mine");
  EXPECT_EQ(::faccessat(test.work.fd(), "NOWHERE", F_OK, 0), -1);  // the link was not followed
}

// --replace over an earlier split: one look tells that the name is taken
// and what has it (no exclusive creation is tried, and a file of the user's
// that its owner may write needs no access test). The old file is read in
// step with the new text: one that changes nothing is kept as it is, with
// no replacement opened and nothing written; one that differs gets a
// replacement under a hidden name at the first difference, with the old
// file's mode and extended attributes, written, on the disk, then renamed
// over it, and the directory's names go to the disk once at the end.
TEST_F(UnitFilesTest, AReplacementIsComparedKeptOrSyncedAndRenamed) {
  const std::string solve = std::string("      SUBROUTINE SOLVE").append(106, ' ');
  test.work.write_file("MAIN.FOR", "      END\n");
  test.work.write_file("SOLVE.FOR", "      SUBROUTINE SOLVE\r\n");
  test.work.write_file("F.FOR", "old");
  ::fchmodat(test.work.fd(), "F.FOR", 0640, 0);
  // Where the file system keeps user attributes, one goes over too.
  const std::string f_path = test.work.path() + "/F.FOR";
  const bool attributes = ::setxattr(f_path.c_str(), "user.origin", "mine", 4, 0) == 0;
  // A privileged user may give the new file another user's owner, and does.
  const bool privileged = ::geteuid() == 0;
  if (privileged) {
    ASSERT_EQ(::fchownat(test.work.fd(), "F.FOR", 65534, 65534, 0), 0);
  }
  run.files.open_source("MAIN.FOR", LineRule::Cards);
  units.replace_old_files();
  struct stat before {};
  ASSERT_EQ(::fstatat(test.work.fd(), "SOLVE.FOR", &before, 0), 0);
  CallsSince same(test.fs);
  EXPECT_EQ(opened("SOLVE"), "SOLVE.FOR");
  units.write_line(solve);
  units.close();
  EXPECT_EQ(same.lookups(),
            (std::vector<std::string>{"lstat SOLVE.FOR", "stat .", "open SOLVE.FOR", "read SOLVE.FOR (old)"}));
  struct stat after {};
  ASSERT_EQ(::fstatat(test.work.fd(), "SOLVE.FOR", &after, 0), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

  const std::size_t start = test.fs.log().size();
  EXPECT_EQ(opened("F"), "F.FOR");
  units.close();
  run.files.close_all();
  std::vector<std::string> changed(test.fs.log().begin() + static_cast<std::ptrdiff_t>(start), test.fs.log().end());
  std::erase_if(changed, [](const std::string& c) { return c.starts_with("close") || c.starts_with("fstat"); });
  std::vector<std::string> expected = {"lstat F.FOR", "open F.FOR", "replace F.FOR", "chmod F.FOR",
                                       "xattr F.FOR", "sync F.FOR", "commit F.FOR",  "syncdir ."};
  // Another user's file is asked about, and its owner given over.
  if (privileged) {
    expected.insert(expected.begin() + 3, "chown F.FOR");
    expected.insert(expected.begin() + 1, "access F.FOR");
  }
  EXPECT_EQ(changed, expected);
  EXPECT_EQ(test.work.read_file("F.FOR"), "");
  struct stat f {};
  ASSERT_EQ(::fstatat(test.work.fd(), "F.FOR", &f, 0), 0);
  EXPECT_EQ(f.st_mode & 07777, 0640u);
  if (privileged) {
    EXPECT_EQ(f.st_uid, 65534u);
  }
  if (attributes) {
    char value[8] = {};
    EXPECT_EQ(::getxattr(f_path.c_str(), "user.origin", value, sizeof value), 4);
    EXPECT_STREQ(value, "mine");
  }
  EXPECT_EQ(test.work.names(), (std::vector<std::string>{"F.FOR", "MAIN.FOR", "SOLVE.FOR"}));
}

TEST_F(UnitFilesTest, NumbersFoundTakenAreNotTriedAgain) {
  test.work.write_file("SOLVE.FOR", "");
  test.work.write_file("SOLVE.001", "");
  test.work.write_file("SOLVE.003", "");
  EXPECT_EQ(opened("SOLVE"), "SOLVE.002");  // the gap is used
  units.close();
  for (const char* expected : {"SOLVE.004", "SOLVE.005"}) {
    CallsSince calls(test.fs);
    EXPECT_EQ(opened("SOLVE"), expected);
    units.close();
    // Only the number after the last one known taken is tried, and any
    // taken since is passed over.
    std::vector<std::string> lookups = calls.lookups();
    EXPECT_EQ(lookups.back(), std::string("open ") + expected);
    EXPECT_LE(lookups.size(), 2u);
  }
  // Other names keep their own count, from NAME.FOR.
  EXPECT_EQ(opened("OTHER"), "OTHER.FOR");
  units.close();
  EXPECT_EQ(opened("OTHER"), "OTHER.001");
  units.close();
}

TEST_F(UnitFilesTest, ManyCollidingNamesStillGetTheLowestFreeNumber) {
  // More names collide than the table of taken numbers holds: the names it
  // forgot start again from NAME.FOR and still find their lowest free number.
  constexpr int kNames = 5000;
  auto name_of = [](int i) {
    char name[9];
    std::snprintf(name, sizeof name, "N%d", i);
    return std::string(name);
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kNames; ++i) {
      std::optional<UnitFileName> chosen = units.open(rules, name_of(i));
      ASSERT_TRUE(chosen);
      std::string expected = name_of(i) + (round == 0 ? ".FOR" : round == 1 ? ".001" : ".002");
      ASSERT_EQ(std::string(chosen->view()), expected);
      units.close();
    }
  }
}

TEST_F(UnitFilesTest, LinesAreWrittenWithoutTrailingBlanks) {
  ASSERT_EQ(opened("A"), "A.FOR");
  const Field<kSourceLineWidth> line = make_field<kSourceLineWidth>("      X = 1   ");
  const Field<kSourceLineWidth> blank = blank_field<kSourceLineWidth>();
  units.write_line(std::string_view(line.data(), line.size()));
  units.write_line(std::string_view(blank.data(), blank.size()));
  units.close();
  EXPECT_EQ(test.work.read_file("A.FOR"), "      X = 1\r\n\r\n");
}

TEST_F(UnitFilesTest, ADeviceNameIsTakenUnderEveryExtension) {
  CallsSince calls(test.fs);
  EXPECT_EQ(opened("LINE"), "(all taken)");
  EXPECT_EQ(opened("LINE"), "(all taken)");
  EXPECT_TRUE(test.work.names().empty());
  EXPECT_TRUE(calls.lookups().empty());  // answered without the file system
}

TEST_F(UnitFilesTest, TheNameOfTheSourceIsTakenWhileItIsOpen) {
  test.work.write_file("MAIN.FOR", "      END\n");
  run.files.open_source("MAIN.FOR", LineRule::Cards);
  EXPECT_EQ(opened("MAIN"), "MAIN.001");
  units.close();
  EXPECT_EQ(test.work.read_file("MAIN.FOR"), "      END\n");
}

// --replace: the new file takes the old one's place only when it is whole;
// a failure while writing, closing or renaming it leaves the old file as it
// was, and nothing of the new one, not even its hidden name.
TEST(UnitFilesReplacing, AReplacementThatFailsLeavesTheOldFile) {
  struct Case {
    Call call;
    int error;
    const char* report;
  } cases[] = {
      {Call::Write, ENOSPC, "cannot write SOLVE.FOR: No space left on device"},
      {Call::Read, EIO, "cannot read SOLVE.FOR: Input/output error"},
      {Call::Sync, EIO, "cannot write SOLVE.FOR: Input/output error"},
      {Call::Commit, EBUSY, "cannot rename SOLVE.FOR: Device or resource busy"},
  };
  // A line as the source reads it: 128 bytes can be read from its start.
  const std::string f = std::string("      FUNCTION F(X)").append(109, ' ');
  const std::string solve = std::string("      SUBROUTINE SOLVE").append(106, ' ');
  const std::string kOldSolve = "      SUBROUTINE OLDIE\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    TestConsole test;
    TestRun run{test};
    UnitFiles units{run.files};
    CardRules rules;
    // As long as the new text, so that it is read to be compared.
    test.work.write_file("SOLVE.FOR", kOldSolve);
    test.work.write_file("F.FOR", "old f");
    units.replace_old_files();
    ASSERT_TRUE(units.open(rules, "F"));
    units.write_line(f);
    units.close();
    EXPECT_EQ(test.work.read_file("F.FOR"), "      FUNCTION F(X)\r\n");
    test.fs.fail(c.call, c.call == Call::Read ? "SOLVE.FOR (old)" : "SOLVE.FOR", c.error);
    EXPECT_EQ(run.status_of([&] {
      units.open(rules, "SOLVE");
      units.write_line(solve);
      units.close();
    }),
              1);
    EXPECT_EQ(test.error_output(), "unitsplit: " + std::string(c.report) + "\nunitsplit: SOLVE.FOR left as it was\n");
    EXPECT_EQ(test.work.read_file("SOLVE.FOR"), kOldSolve);
    EXPECT_EQ(test.work.names(), (std::vector<std::string>{"F.FOR", "SOLVE.FOR"}));
  }
}

// A hidden temporary that a failed rename leaves, and that cannot be
// removed either, is named with the reason: nothing is left without a word.
TEST(UnitFilesReplacing, ATemporaryLeftBehindIsNamed) {
  TestConsole test;
  TestRun run{test};
  UnitFiles units{run.files};
  CardRules rules;
  test.work.write_file("SOLVE.FOR", "old");
  units.replace_old_files();
  test.fs.fail(Call::Commit, "SOLVE.FOR", EIO);
  test.fs.leave_behind(".SOLVE.FOR.7.0.tmp", EACCES);
  EXPECT_EQ(run.status_of([&] {
    units.open(rules, "SOLVE");
    units.close();
  }),
            1);
  EXPECT_EQ(test.error_output(),
            "unitsplit: cannot rename SOLVE.FOR: Input/output error\nunitsplit: SOLVE.FOR left as it was\n"
            "unitsplit: the temporary file .SOLVE.FOR.7.0.tmp could not be removed: Permission denied\n");
}

// --replace: a file the rename could not replace (append-only, immutable,
// a mount point), or whose owner this user could not keep, is not
// replaceable: the unit goes to the next number, and the dry run says so
// too, before anything is written.
TEST(UnitFilesReplacing, AFileTheRenameCannotReplaceGivesTheNextNumber) {
  const bool privileged = ::geteuid() == 0;  // may give the new file any owner
  struct Case {
    const char* what;
    bool marked;
    bool others;
    const char* chosen;
  } cases[] = {
      {"append-only, immutable or a mount point", true, false, "SOLVE.001"},
      {"another user's", false, true, privileged ? "SOLVE.FOR" : "SOLVE.001"},
      {"the user's own", false, false, "SOLVE.FOR"},
  };
  for (const Case& c : cases) {
    for (const bool dry : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (dry ? ", dry run" : ""));
      TestConsole test;
      test.work.write_file("SOLVE.FOR", "old");
      if (c.marked) test.fs.mark("SOLVE.FOR");
      if (c.others) test.fs.show_owner("SOLVE.FOR", ::geteuid() + 1);
      DryRunFileSystem dry_fs(test.fs);
      Files files(dry ? static_cast<FileSystem&>(dry_fs) : test.fs);
      UnitFiles units(files);
      CardRules rules;
      units.replace_old_files();
      const std::optional<UnitFileName> chosen = units.open(rules, "SOLVE");
      ASSERT_TRUE(chosen);
      EXPECT_EQ(chosen->view(), c.chosen);
      units.close();
      EXPECT_EQ(test.work.read_file("SOLVE.FOR"), c.chosen == std::string("SOLVE.FOR") && !dry ? "" : "old");
    }
  }
}

// --replace: a name the look finds free is created exclusively, and taken
// when a file appears in it before the creation; a name that cannot be
// looked at ends the run, as a creation that fails does.
TEST_F(UnitFilesTest, ReplacingAFreeNameCreatesIt) {
  units.replace_old_files();
  CallsSince calls(test.fs);
  EXPECT_EQ(opened("SOLVE"), "SOLVE.FOR");
  units.close();
  EXPECT_EQ(calls.lookups(), (std::vector<std::string>{"lstat SOLVE.FOR", "open SOLVE.FOR"}));
  test.fs.fail(Call::Open, "F.FOR", EEXIST);  // as if another process made it meanwhile
  EXPECT_EQ(opened("F"), "F.001");
  units.close();
  test.fs.fail(Call::Lstat, "G.FOR", EIO);
  EXPECT_EQ(run.status_of([&] { opened("G"); }), 1);
  EXPECT_EQ(test.error_output(), "unitsplit: cannot open G.FOR: Input/output error\n");
  EXPECT_EQ(test.work.names(), (std::vector<std::string>{"F.001", "SOLVE.FOR"}));
}

}  // namespace
}  // namespace unitsplit
