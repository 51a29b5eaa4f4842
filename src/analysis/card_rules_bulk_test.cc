// The card rules' bulk copy of an open unit's lines, in each form this CPU
// runs, against the same rules given every line one at a time.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "analysis/card_rules.h"
#include "records/field.h"
#include "records/file_system.h"
#include "records/output_file.h"
#include "records/source_file.h"
#include "testing/facts_seen.h"
#include "testing/temp_directory.h"
#include "testing/vector_forms.h"

namespace unitsplit {
namespace {

struct Taken {
  std::string facts;
  std::string bytes;
  std::int64_t in_bulk = 0;
  std::int64_t lines = 0;
};

// The lines of `source` as a run takes them with facts wanted: while a unit
// is open, in bulk through `copier` and then the line the copy stops at;
// with no copier, every line by take_line. Each line goes to one file as
// its unit line would.
Taken take_source(const std::string& source, RecordCopier copier) {
  TempDirectory directory;
  directory.write_file("SRC.FOR", source);
  RealFileSystem fs(directory.fd());
  SourceFile file(fs);
  file.open("SRC.FOR", LineRule::Cards);
  OwnedOutputFile<OutputFile::kBufferSize> out;
  out.attach(&fs, fs.open("UNIT.FOR", O_WRONLY | O_CREAT | O_EXCL, 0644), FileName("UNIT.FOR"), false);
  CardRules rules(copier != nullptr ? copier : copier_in(VectorForm::Plain));
  FactsSeen facts;
  rules.tell_modules(&facts);
  Taken taken;
  for (;;) {
    if (copier != nullptr) taken.in_bulk += rules.copy_unit_records(file, out);
    std::string_view text;
    if (!file.read_line(text)) break;
    rules.take_line(text);
    out.write_line(text.substr(0, trimmed_length(text)));
    taken.lines += 1;
  }
  taken.lines += taken.in_bulk;
  out.flush();
  fs.close(out.detach());
  file.close();
  taken.facts = facts.seen();
  taken.bytes = directory.read_file("UNIT.FOR");
  return taken;
}

// A unit of 200,000 lines (some 30 read blocks) whose INCLUDE lines, in
// every spelling the card rules read, stand deep inside it among lines that
// begin like them, and one more unit after it. Each is told, in order, with
// the bulk copy on, and the unit's lines come out as taken one at a time.
TEST(CardRules, EveryIncludeLineDeepInALongUnitIsToldWithTheBulkCopyOn) {
  constexpr std::string_view kLines[] = {"      X = X + 1",
                                         "      IF (INCL .GT. 0) X = 1",
                                         "      INTEGER INC, I, J",
                                         "      I = 1",
                                         "      I N T E G E R  K",
                                         "      INCLUDE = 'X'",
                                         "C     INCLUDE 'COMMENT.INC'",
                                         "     1INCLUDE 'CONT.INC'",
                                         "       INCLUDE 'COL8.INC'",
                                         "      ELSE",
                                         "      END IF",
                                         "   10 CONTINUE",
                                         "      Y = 2   "};
  constexpr std::string_view kIncludes[] = {
      "      INCLUDE 'A.INC'", "      include \"b.inc\"",   "      I N C L U D E 'C D.INC'", "      I NCLUDE 'D.INC'  ",
      "\tINCLUDE 'TAB.INC'",   "   20 Include 'LABEL.INC'", "      INCLUDE'E.INC'",          "      IN CLUDE 'F.INC'"};
  std::string source = "      SUBROUTINE DEEP\r\n";
  std::string expected;
  std::size_t next_include = 0;
  for (std::size_t i = 0; i < 200000; ++i) {
    // An INCLUDE line now and then, two in a row once.
    if (i % 9973 == 5000 || i == 150001) {
      const std::string_view line = kIncludes[next_include++ % std::size(kIncludes)];
      source += std::string(line) + (i % 2 ? "\n" : "\r\n");
      const std::string_view name = line.substr(line.find_first_of("'\"") + 1);
      expected += "include " + std::string(name.substr(0, name.find_first_of("'\""))) + "; ";
    }
    source += std::string(kLines[i % std::size(kLines)]) + "\r\n";
  }
  source += "      INCLUDE 'LAST.INC'\r\n      END\r\n      SUBROUTINE NEXT\r\n      X = 1\r\n";
  source += "      INCLUDE 'NEXT.INC'\r\n      END\r\n";
  expected += "include LAST.INC; include NEXT.INC; ";
  ASSERT_GT(next_include, 20u);

  const Taken one_at_a_time = take_source(source, nullptr);
  ASSERT_EQ(one_at_a_time.facts, expected);
  for (const NamedForm& form : forms_that_run()) {
    const Taken bulk = take_source(source, copier_in(form.form));
    EXPECT_EQ(bulk.facts, expected) << form.name;
    EXPECT_EQ(bulk.lines, one_at_a_time.lines) << form.name;
    EXPECT_TRUE(bulk.bytes == one_at_a_time.bytes) << form.name;
    // Nearly all of the unit went in bulk: the copy did not give up.
    EXPECT_GT(bulk.in_bulk, bulk.lines * 9 / 10) << form.name;
  }
}

}  // namespace
}  // namespace unitsplit
