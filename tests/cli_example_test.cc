// The shipped example and a source cut short, split end to end.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;

// The source's records, each with its CR LF, as a unit file holds them.
std::vector<std::string> records_of(const std::string& text) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    std::size_t end = lf == std::string::npos ? text.size() : lf;
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    records.push_back(line + "\r\n");
    start = end + 1;
  }
  return records;
}

std::string join(const std::vector<std::string>& records, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to; ++i) s += records[i];
  return s;
}

TEST(Example, SurveySplitsIntoItsFourteenUnits) {
  const std::string source = read_file(example_path("SURVEY.FOR"));
  Sandbox box;
  box.write("SURVEY.FOR", source);
  RunResult r = box.run({"SURVEY.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, hint_no_end("USAGE", "USAGE.FOR"));
  const std::vector<UnitReport> units = {
      {"TRAVERSE.FOR", 51}, {"SVDATA.FOR", 13}, {"READTRAV.FOR", 43}, {"DMSRAD.FOR", 12}, {"LATDEP.FOR", 12},
      {"PERIM.FOR", 12},    {"CLOSED.FOR", 17}, {"BOWDITCH.FOR", 15}, {"COORDS.FOR", 15}, {"AREA.FOR", 13},
      {"NQUAD.FOR", 12},    {"BRGTXT.FOR", 34}, {"REPORT.FOR", 26},   {"USAGE.FOR", 9}};
  EXPECT_EQ(r.out, transcript(units, 284));
  EXPECT_TRUE(r.out.starts_with("    1. Writing TRAVERSE.FOR     51 lines\r\n"));
  EXPECT_TRUE(r.out.ends_with("    284 lines read    14 routines\r\n  End of file\r\n\r\n"));

  // The unit files, in order, hold the whole source: the last unit has no
  // END and takes every line up to the end of the file.
  const std::vector<std::string> records = records_of(source);
  ASSERT_EQ(records.size(), 284u);
  Files expected{{"SURVEY.FOR", source}};
  std::vector<std::string> objects;
  std::size_t at = 0;
  for (const UnitReport& u : units) {
    expected[u.file] = join(records, at, at + static_cast<std::size_t>(u.lines));
    at += static_cast<std::size_t>(u.lines);
    objects.push_back(u.file.substr(0, u.file.size() - 4) + ".OBJ");
  }
  EXPECT_EQ(at, 284u);
  expected["LIB.CMD"] = lib_cmd("SURVEY.LIB", objects);
  EXPECT_EQ(box.files(), expected);
  EXPECT_TRUE(read_file(box.path("LIB.CMD"))
                  .starts_with("SURVEY.LIB                              \r\nY  &\r\n"
                               "+TRAVERSE.OBJ &\r\n+SVDATA.OBJ   &\r\n"));
}

// A source whose last unit lost its END and whose last line has no line end
// but a Ctrl-Z: the last unit still gets every line, each with its CR LF.
TEST(Example, SourceCutShort) {
  const std::string source = read_file(fixture_path("CUTSHORT.FOR"));
  ASSERT_EQ(source.back(), '\x1a');
  Sandbox box;
  box.write("CUTSHORT.FOR", source);
  RunResult r = box.run({"CUTSHORT.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, hint_no_end("VSUM", "VSUM.FOR"));
  EXPECT_EQ(r.out,
            "    1. Writing MAIN.FOR          6 lines\r\n"
            "    2. Writing SCALE.FOR         9 lines\r\n"
            "    3. Writing VSUM.FOR          8 lines\r\n"
            "     23 lines read     3 routines\r\n"
            "  End of file\r\n\r\n");
  std::vector<std::string> records = records_of(source.substr(0, source.size() - 1));
  ASSERT_EQ(records.size(), 23u);
  EXPECT_EQ(box.files(), (Files{{"CUTSHORT.FOR", source},
                                {"MAIN.FOR", join(records, 0, 6)},
                                {"SCALE.FOR", join(records, 6, 15)},
                                {"VSUM.FOR", join(records, 15, 23)},
                                {"LIB.CMD", lib_cmd("CUTSHORT.LIB", {"MAIN.OBJ", "SCALE.OBJ", "VSUM.OBJ"})}}));
  EXPECT_EQ(records[22], "      RETURN\r\n");
}

}  // namespace
}  // namespace cli
