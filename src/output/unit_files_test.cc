#include "output/unit_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "records/test_run.h"

namespace unitsplit {
namespace {

class UnitFilesTest : public ::testing::Test {
 protected:
  std::string opened(const char* name) {
    std::optional<UnitFileName> chosen = units.open(make_field<kUnitNameWidth>(name));
    return chosen ? std::string(trimmed_view(*chosen)) : "(all taken)";
  }

  TestConsole test;
  TestRun run{test};
  UnitFiles units{run.files};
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

TEST_F(UnitFilesTest, LinesAreWrittenWithoutTrailingBlanks) {
  ASSERT_EQ(opened("A"), "A.FOR");
  units.write_line(make_field<kSourceLineWidth>("      X = 1   "));
  units.write_line(blank_field<kSourceLineWidth>());
  units.close();
  EXPECT_EQ(test.work.read_file("A.FOR"), "      X = 1\r\n\r\n");
}

TEST_F(UnitFilesTest, ADeviceNameIsTakenUnderEveryExtension) {
  EXPECT_EQ(opened("LINE"), "(all taken)");
  EXPECT_TRUE(test.work.names().empty());
}

}  // namespace
}  // namespace unitsplit
