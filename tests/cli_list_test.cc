// --list and --list=json: the units a run would write, shown instead of the
// console's account, with no file created or changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_harness.h"
#include "testing/json_reader.h"

namespace cli {
namespace {

using unitsplit::JsonReader;
using unitsplit::JsonValue;

// One unit as a listing shows it. Every field stays text, numbers included, so rows cut from
// columns and values read from JSON compare with the same expected list.
struct Listed {
  std::string number, kind, name, file, first, last, lines;
  bool operator==(const Listed&) const = default;
};

// Lets gtest print the units when a comparison of two lists fails.
std::ostream& operator<<(std::ostream& out, const Listed& u) {
  return out << u.number << " " << u.kind << " " << u.name << " " << u.file << " " << u.first << " " << u.last << " "
             << u.lines;
}

// Text of blanks alone comes out empty: the first erase removes it all, and in the second npos + 1
// wraps to 0, which is a valid position in an empty string.
std::string trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The columns are cut where the header's words begin: a text column's
// values begin there, a number's end under its word's end.
std::vector<Listed> read_columns(const std::string& out) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    rows.push_back(out.substr(at, end - at));
    // A last line without a line end gives npos, and npos + 1 would wrap to 0 and start the loop
    // over without end.
    at = end == std::string::npos ? out.size() : end + 1;
  }
  std::vector<std::size_t> starts;
  // With no output at all, at() throws and the test fails here instead of reading a missing row.
  const std::string& header = rows.at(0);
  for (const char* word : {"NUMBER", "KIND", "NAME", "FILE", "FIRST", "LAST", "LINES"}) {
    // For the header "NUMBER  KIND        NAME ..." this gives 0, 8 and 20. Cutting at positions
    // rather than at blanks keeps a kind such as "block data" in one cell.
    starts.push_back(header.find(word));
    EXPECT_NE(starts.back(), std::string::npos) << header;
  }
  std::vector<Listed> units;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const std::size_t begin = i == 0 ? 0 : starts[i];
      // The last column has no next word to stop at, so it takes the rest of the row. In the
      // others the blanks between columns fall into the cell and are trimmed off.
      const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : std::string::npos;
      cells.push_back(trimmed(rows[r].substr(begin, end - begin)));
    }
    units.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6]});
  }
  return units;
}

// Reads the JSON form into the same rows as read_columns. with_modules tells whether each unit
// must carry the three module lists as well; these go to facts, when given, as one string per
// unit.
std::vector<Listed> read_json(const std::string& out, bool with_modules, std::vector<std::string>* facts = nullptr) {
  const std::optional<JsonValue> json = JsonReader::read(out);
  EXPECT_TRUE(json.has_value()) << out;
  std::vector<Listed> units;
  // EXPECT_TRUE does not leave the function, so unreadable output has to return before json is
  // dereferenced.
  if (!json) return units;
  EXPECT_EQ(json->kind, JsonValue::Kind::Array);
  for (const JsonValue& u : json->items) {
    // Eight keys are the seven of Listed and "object"; "defines", "uses" and "includes" make
    // eleven. Counting them also catches a key that nobody expects.
    const std::size_t keys = with_modules ? 11 : 8;
    EXPECT_EQ(u.members.size(), keys) << out;
    units.push_back({u["number"].text, u["kind"].text, u["name"].text, u["file"].text, u["first_line"].text,
                     u["last_line"].text, u["lines"].text});
    // The object's name is not part of Listed, so only its type is checked.
    EXPECT_EQ(u["object"].kind, JsonValue::Kind::String);
    if (!with_modules || facts == nullptr) continue;
    // Builds for example "defines:;uses: N M;includes: my file.h;": an empty list leaves just its
    // key, and the order of the names counts.
    std::string seen;
    for (const char* key : {"defines", "uses", "includes"}) {
      seen += std::string(key) + ":";
      for (const JsonValue& name : u[key].items) seen += " " + name.text;
      seen += ";";
    }
    facts->push_back(seen);
  }
  return units;
}

const std::string kCards = dos({"C     THE MAIN PROGRAM", "      PROGRAM P", "      END", "      SUBROUTINE S(X)",
                                "      END", "      SUBROUTINE S", "      END", "      BLOCK DATA", "      END"});

TEST(List, TheUnitsARunWouldWriteInBothForms) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string source_name;
    std::string source;
    std::vector<std::string> taken;  // files there before the run
    std::vector<Listed> units;
    int status;
    std::vector<std::string> facts;  // with --modern: defines, uses and includes of each unit
  } cases[] = {
      {"the card rules, a name taken",
       {},
       "PROG.FOR",
       kCards,
       {"S.FOR"},
       {{"1", "program", "P", "P.FOR", "1", "3", "3"},
        {"2", "subroutine", "S", "S.001", "4", "5", "2"},
        {"3", "subroutine", "S", "S.002", "6", "7", "2"},
        {"4", "block data", "BLOCKDAT", "BLOCKDAT.FOR", "8", "9", "2"}},
       0,
       {}},
      {"--only, and a name asked for in vain",
       {"--only=s", "--only=q"},
       "PROG.FOR",
       kCards,
       {},
       {{"1", "subroutine", "S", "S.FOR", "4", "5", "2"}, {"2", "subroutine", "S", "S.001", "6", "7", "2"}},
       3,
       {}},
      {"the modern rules: modules and submodules",
       {"--modern"},
       "submodules.f90",
       read_file(fixture_path("modern/submodules.f90")),
       {},
       {{"1", "module", "GEOMETRY", "GEOMETRY.F90", "1", "14", "14"},
        {"2", "submodule", "IMPL", "IMPL.F90", "15", "29", "15"},
        {"3", "module", "COUNTERS", "COUNTERS.F90", "30", "38", "9"},
        {"4", "submodule", "IMPL", "IMPL.001.F90", "39", "46", "8"}},
       0,
       {"defines: GEOMETRY;uses:;includes:;", "defines: GEOMETRY:IMPL;uses: GEOMETRY;includes:;",
        "defines: COUNTERS;uses:;includes:;", "defines: COUNTERS:IMPL;uses: COUNTERS;includes:;"}},
      {"the modern rules: uses, each once, included files, and a unit in a directory",
       {"--modern", "--directory=out"},
       "uses.f90",
       unix_text({"module m", "end module", "module n", "use m", "contains", "subroutine a", "include 'kinds.inc'",
                  "use m", "end subroutine", "end module", "program p", "#include \"my file.h\"", "use n", "use m",
                  "end program"}),
       {"out/"},
       {{"1", "module", "M", "M.F90", "1", "2", "2"},
        {"2", "module", "N", "N.F90", "3", "10", "8"},
        {"3", "program", "P", "P.F90", "11", "15", "5"}},
       0,
       {"defines: M;uses:;includes:;", "defines: N;uses: M;includes: kinds.inc;",
        "defines:;uses: N M;includes: my file.h;"}},
  };
  for (const Case& c : cases) {
    for (const char* form : {"--list", "--list=json"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + form);
      // Each form gets a fresh sandbox, so nothing one run leaves could change the names the other
      // one shows.
      Sandbox box;
      box.write(c.source_name, c.source);
      for (const std::string& name : c.taken) {
        // A trailing slash asks for a directory, the way files() shows one; make_dir gets the name
        // without it.
        if (name.ends_with("/"))
          box.make_dir(name.substr(0, name.size() - 1));
        else
          box.write(name, "mine");
      }
      // Taken after the set-up and compared after the run, by names and bytes, so a file created,
      // changed or removed by the listing shows up.
      const auto before = box.files();
      std::vector<std::string> args = c.args;
      args.push_back(form);
      args.push_back(c.source_name);
      const RunResult r = box.run(args);
      EXPECT_EQ(r.exit_status, c.status) << r.err;
      EXPECT_EQ(box.files(), before);
      const bool json = std::string(form) == "--list=json";
      // The cases with --modern are those that expect facts, so this also chooses between eleven
      // and eight keys.
      const bool modern = !c.facts.empty();
      std::vector<std::string> facts;
      EXPECT_EQ(json ? read_json(r.out, modern, &facts) : read_columns(r.out), c.units) << r.out;
      // The columns do not carry the module lists, so facts is filled by the JSON form alone.
      if (json) {
        EXPECT_EQ(facts, c.facts);
      }
    }
  }
}

TEST(List, ColumnsAreAlignedUnderTheirHeader) {
  Sandbox box;
  box.write("PROG.FOR", kCards);
  const RunResult r = box.run({"--list", "PROG.FOR"});
  // Compared whole, because read_columns trims its cells and would not notice a shifted value.
  EXPECT_EQ(r.out,
            "NUMBER  KIND        NAME      FILE          FIRST  LAST  LINES\n"
            "     1  program     P         P.FOR             1     3      3\n"
            "     2  subroutine  S         S.FOR             4     5      2\n"
            "     3  subroutine  S         S.001             6     7      2\n"
            "     4  block data  BLOCKDAT  BLOCKDAT.FOR      8     9      2\n");
  EXPECT_EQ(r.err, "");
}

// A name's bytes come back whole: a quote escaped, UTF-8 as it stands, a
// byte that is no UTF-8 as \u00XX.
TEST(List, NamesAreJsonStrings) {
  Sandbox box;
  // C3 84 is a complete UTF-8 sequence, while E9 followed by "T" is none. The "T" also ends the
  // hex escape in the literal, as it is no hex digit.
  box.write("PROG.FOR", dos({"      SUBROUTINE A\"B", "      END", "      SUBROUTINE \xc3\x84", "      END",
                             "      SUBROUTINE \xe9T", "      END"}));
  const RunResult r = box.run({"--list=json", "PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  const std::optional<JsonValue> json = JsonReader::read(r.out);
  ASSERT_TRUE(json.has_value()) << r.out;
  // An assertion, since the items are indexed below.
  ASSERT_EQ(json->items.size(), 3u);
  EXPECT_EQ(json->items[0]["name"].text, "A\"B");
  EXPECT_EQ(json->items[1]["name"].text, "\xc3\x84");
  EXPECT_EQ(json->items[2]["file"].text, "\xe9T.FOR");
  // Looks at the raw output: the reader has already turned the escape back into the single byte,
  // so the check above cannot tell how it was written.
  EXPECT_NE(r.out.find("\"\\u00e9T.FOR\""), std::string::npos) << r.out;
}

// A stop lists the units whole before it, and says why on the error output;
// the exit status is the dry run's.
TEST(List, AStopEndsTheListingAndIsTold) {
  Sandbox box;
  box.write("PROG.FOR", dos({"      SUBROUTINE A", "      END", "      SUBROUTINE LINE", "      END"}));
  const RunResult r = box.run({"--list=json", "PROG.FOR"});
  EXPECT_EQ(r.exit_status, 3);
  // What was printed before the stop must still be a closed, readable array.
  EXPECT_EQ(read_json(r.out, false), (std::vector<Listed>{{"1", "subroutine", "A", "A.FOR", "1", "2", "2"}}));
  EXPECT_NE(r.err.find("unitsplit: Too many conflicting filenames: LINE.*\n"), std::string::npos) << r.err;
}

TEST(List, UsageAndFailure) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  } cases[] = {
      {{"--list=xml", "PROG.FOR"}, 2, "unitsplit: --list= takes json, not 'xml'; see 'unitsplit --help'\n"},
      {{"--list"}, 2, "unitsplit: --list needs FILE: it asks for no name; see 'unitsplit --help'\n"},
      {{"--li=json", "NONE.FOR"}, 1, "unitsplit: cannot open NONE.FOR: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    // An answer waits on standard input, so a run that did ask for a name would go on with it; the
    // empty output shows that no prompt was written. PROG.FOR does not exist here, so the two
    // usage errors must come before any attempt to open it. The shortened --li=json is accepted
    // and gets as far as opening its file.
    const RunResult r = box.run(c.args, "PROG.FOR\n");
    EXPECT_EQ(r.exit_status, c.status) << c.args[0];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// The listing goes through the same output as the console: a write that
// fails is a failure of the run.
TEST(List, AFullStandardOutputFailsTheRun) {
  Sandbox box;
  box.write("PROG.FOR", kCards);
  RunOptions options;
  options.args = {"--list", "PROG.FOR"};
  // On Linux every write to this device fails as if the disk were full.
  options.stdout_path = "/dev/full";
  const RunResult r = box.run(options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("unitsplit: cannot write standard output"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace cli
