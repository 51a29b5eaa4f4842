// Whole runs over small sources: where each line goes, what the console
// shows, and what LIB.CMD holds at the end.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace cli {
namespace {

using Files = std::map<std::string, std::string>;

// A source split as PROG.FOR given on the command line.
struct SplitCase {
  std::string name;
  std::string source;
  std::string out;
  Files units;  // every file expected besides PROG.FOR and LIB.CMD
  std::vector<std::string> objects;
  std::string err = "";  // the hints
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, ConsoleUnitFilesAndResponseFile) {
  const SplitCase& c = GetParam();
  Sandbox box;
  box.write("PROG.FOR", c.source);
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.out, c.out);
  Files expected = c.units;
  expected["PROG.FOR"] = c.source;
  expected["LIB.CMD"] = lib_cmd("PROG.LIB", c.objects);
  EXPECT_EQ(box.files(), expected);
}

// A labelled END with sequence numbers right of column 72.
const std::string kLabelledEnd = "   99 End" + std::string(64, ' ') + "12345678";

const std::string kRoad[] = {
    "C     FIRST UNIT FOLLOWS",  "      PROGRAM P",       "      END",
    "C     SECOND UNIT FOLLOWS", "      SUBROUTINE S(X)", "      END",
    "C     NOTHING FOLLOWS",
};

INSTANTIATE_TEST_SUITE_P(
    Units, SplitTest,
    testing::Values(
        // The comment before each unit goes into that unit's file; the comment
        // after the last END is counted and written nowhere.
        SplitCase{"SevenLineRoad",
                  dos({kRoad[0], kRoad[1], kRoad[2], kRoad[3], kRoad[4], kRoad[5], kRoad[6]}),
                  transcript({{"P.FOR", 3}, {"S.FOR", 3}}, 7),
                  {{"P.FOR", dos({kRoad[0], kRoad[1], kRoad[2]})}, {"S.FOR", dos({kRoad[3], kRoad[4], kRoad[5]})}},
                  {"P.OBJ", "S.OBJ"}},
        // A source without a unit is almost always the wrong file: it is told.
        SplitCase{"EmptySource", "", transcript({}, 0), {}, {}, hint_no_unit("PROG.FOR")},
        SplitCase{
            "OnlyCtrlZAndNul", std::string("\x1a\0\x1a\0", 4), transcript({}, 0), {}, {}, hint_no_unit("PROG.FOR")},
        SplitCase{"CommentsOnlyAreCountedAndDropped",
                  dos({"C     ONE", "*     TWO", "", "c     FOUR", "     1  CONTINUED"}),
                  transcript({}, 5),
                  {},
                  {},
                  hint_no_unit("PROG.FOR")},
        SplitCase{"LastUnitWithoutEnd",
                  dos({"C     LEAD", "      SUBROUTINE A", "      X = 1"}),
                  transcript({{"A.FOR", 3}}, 3),
                  {{"A.FOR", dos({"C     LEAD", "      SUBROUTINE A", "      X = 1"})}},
                  {"A.OBJ"},
                  hint_no_end("A", "A.FOR")},
        SplitCase{"HeaderIsTheLastLine",
                  dos({"      SUBROUTINE A", "      END", "C     ONE", "C     TWO", "      FUNCTION F(X)"}),
                  transcript({{"A.FOR", 2}, {"F.FOR", 3}}, 5),
                  {{"A.FOR", dos({"      SUBROUTINE A", "      END"})},
                   {"F.FOR", dos({"C     ONE", "C     TWO", "      FUNCTION F(X)"})}},
                  {"A.OBJ", "F.OBJ"},
                  hint_no_end("F", "F.FOR")},
        // Without an END the next header is just another line of the open unit.
        SplitCase{"MissingEndBetweenUnits",
                  dos({"      SUBROUTINE A", "      X = 1", "      SUBROUTINE B", "      END", "      SUBROUTINE C",
                       "      END"}),
                  transcript({{"A.FOR", 4}, {"C.FOR", 2}}, 6),
                  {{"A.FOR", dos({"      SUBROUTINE A", "      X = 1", "      SUBROUTINE B", "      END"})},
                   {"C.FOR", dos({"      SUBROUTINE C", "      END"})}},
                  {"A.OBJ", "C.OBJ"}},
        // An END read while collecting is an initial line: it starts a main
        // program, which runs to the next END.
        SplitCase{"EndWhileCollectingStartsMain",
                  dos({"      PROGRAM P", "      END", "      END", "      X = 1", "      END"}),
                  transcript({{"P.FOR", 2}, {"MAIN.FOR", 3}}, 5),
                  {{"P.FOR", dos({"      PROGRAM P", "      END"})},
                   {"MAIN.FOR", dos({"      END", "      X = 1", "      END"})}},
                  {"P.OBJ", "MAIN.OBJ"}},
        // Blank column 7 lines are never initial lines: an END or a header from
        // column 8 on is held while collecting and ends nothing while open.
        SplitCase{
            "StatementsRightOfColumnSeven",
            dos({"        END", "         SUBROUTINE X", "      PROGRAM P", "        END", "   10 END"}),
            transcript({{"P.FOR", 5}}, 5),
            {{"P.FOR", dos({"        END", "         SUBROUTINE X", "      PROGRAM P", "        END", "   10 END"})}},
            {"P.OBJ"}},
        // Continuation lines are held while collecting and never end a unit;
        // a "0" in column 6 makes an initial line.
        SplitCase{"ContinuationLines",
                  dos({"     1  DANGLING", "      SUBROUTINE LONG(A,", "     1  B, C)", "     2END", "      X = 1",
                       "     0END"}),
                  transcript({{"LONG.FOR", 6}}, 6),
                  {{"LONG.FOR", dos({"     1  DANGLING", "      SUBROUTINE LONG(A,", "     1  B, C)", "     2END",
                                     "      X = 1", "     0END"})}},
                  {"LONG.OBJ"}},
        // END is recognised however it is spaced or cased, and after a TAB in
        // the label field; ENDIF and a TAB inside the statement are not END.
        SplitCase{"EndStatementForms",
                  dos({"      PROGRAM P", "      ENDIF", "\t\tEND", "      E N D", "      SUBROUTINE Q", "      end",
                       "      FUNCTION R()", "\tEND", "      BLOCK DATA", kLabelledEnd}),
                  transcript({{"P.FOR", 4}, {"Q.FOR", 2}, {"R.FOR", 2}, {"BLOCKDAT.FOR", 2}}, 10),
                  {{"P.FOR", dos({"      PROGRAM P", "      ENDIF", "\t\tEND", "      E N D"})},
                   {"Q.FOR", dos({"      SUBROUTINE Q", "      end"})},
                   {"R.FOR", dos({"      FUNCTION R()", "\tEND"})},
                   {"BLOCKDAT.FOR", dos({"      BLOCK DATA", kLabelledEnd})}},
                  {"P.OBJ", "Q.OBJ", "R.OBJ", "BLOCKDAT.OBJ"}},
        // Comment markers: "!" anywhere in columns 1-6 makes a comment, a TAB
        // first moves it to column 7 and makes an initial line (a main program).
        SplitCase{"CommentMarkersAndTabs",
                  dos({"   !", "D     DEBUG = 1"}),
                  transcript({{"MAIN.FOR", 2}}, 2),
                  {{"MAIN.FOR", dos({"   !", "D     DEBUG = 1"})}},
                  {"MAIN.OBJ"},
                  hint_no_end("MAIN", "MAIN.FOR")},
        SplitCase{"TabBangIsAnInitialLine",
                  dos({"\t! NOTE", "      END"}),
                  transcript({{"MAIN.FOR", 2}}, 2),
                  {{"MAIN.FOR", dos({"\t! NOTE", "      END"})}},
                  {"MAIN.OBJ"}}),
    [](const testing::TestParamInfo<SplitCase>& test_case) { return test_case.param.name; });

// The console transcript of a main program of 10 lines without a PROGRAM
// statement followed by a subroutine of 5 lines.
TEST(Transcript, MainProgramAndSubroutine) {
  const std::vector<std::string> main_lines = {"C     MAIN PROGRAM",
                                               "      DIMENSION A(10)",
                                               "      DO 10 I = 1, 10",
                                               "         A(I) = I",
                                               "   10 CONTINUE",
                                               "      CALL SUB1(A, 10)",
                                               "      WRITE (*,*) A(1)",
                                               "      STOP",
                                               "C     DONE",
                                               "      END"};
  const std::vector<std::string> sub_lines = {"      SUBROUTINE SUB1(A, N)", "      DIMENSION A(N)", "      A(1) = N",
                                              "      RETURN", "      END"};
  std::vector<std::string> all = main_lines;
  all.insert(all.end(), sub_lines.begin(), sub_lines.end());
  Sandbox box;
  box.write("PROG.FOR", dos(all));
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "    1. Writing MAIN.FOR         10 lines\r\n"
            "    2. Writing SUB1.FOR          5 lines\r\n"
            "     15 lines read     2 routines\r\n"
            "  End of file\r\n"
            "\r\n");
  EXPECT_EQ(read_file(box.path("MAIN.FOR")), dos(main_lines));
  EXPECT_EQ(read_file(box.path("SUB1.FOR")), dos(sub_lines));
}

TEST(ResponseFile, ThreeUnitsGiveTheHundredAndOneByteFile) {
  Sandbox box;
  box.write("PROG.FOR", dos({"      X = 1", "      END", "      SUBROUTINE SUB1", "      END",
                             "      INTEGER FUNCTION F2(I)", "      END"}));
  RunResult r = box.run({"PROG.FOR"});
  ASSERT_EQ(r.exit_status, 0);
  const std::string expected =
      "PROG.LIB                                \r\n"
      "Y  &\r\n"
      "+MAIN.OBJ     &\r\n"
      "+SUB1.OBJ     &\r\n"
      "+F2.OBJ      \r\n"
      "\r\n"
      "\r\n";
  EXPECT_EQ(expected.size(), 101u);
  EXPECT_EQ(read_file(box.path("LIB.CMD")), expected);
}

TEST(ResponseFile, SourceWithoutUnitsGivesFiftyBytes) {
  Sandbox box;
  box.write("PROG.FOR", dos({"C     NOTHING HERE"}));
  ASSERT_EQ(box.run({"PROG.FOR"}).exit_status, 0);
  const std::string expected = "PROG.LIB                                \r\nY \r\n\r\n\r\n";
  EXPECT_EQ(expected.size(), 50u);
  EXPECT_EQ(read_file(box.path("LIB.CMD")), expected);
}

TEST(ResponseFile, LongerOldFileIsReplacedCompletely) {
  Sandbox box;
  box.write("PROG.FOR", "");
  box.write("LIB.CMD", std::string(5000, 'x') + "\r\n");
  ASSERT_EQ(box.run({"PROG.FOR"}).exit_status, 0);
  EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd("PROG.LIB", {}));
}

// Unit names as the header statements give them, through file names, the
// progress lines and the response entries.
TEST(UnitNames, HeadersNameTheFiles) {
  const std::vector<std::pair<std::string, std::string>> units = {
      {"      block data params", "PARAMS.FOR"},
      {"      BLOCK DATA", "BLOCKDAT.FOR"},
      {"      SUBROUTINE INTERPOLATE(X, Y)", "INTERPOL.FOR"},
      {"      SUBROUTINE ABCDEFGH(X)", "ABCDEFGH.FOR"},
      {"      REAL*8 FUNCTION DIST(P, Q)", "DIST.FOR"},
      {"      DOUBLE PRECISION FUNCTION BESSEL(X)", "BESSEL.FOR"},
      {"      CHARACTER*(*) FUNCTION UPPER(S)", "UPPER.FOR"},
      {"      COMPLEX*8 FUNCTION CF(Z)", "MAIN.FOR"},
      {"      PROGRAM TEST ! main", "TEST!MAI.FOR"},
      {"      SUBROUTINE LINES", "LINES.FOR"},
      {"      SUBROUTINE COM2", "COM2.FOR"},
      {"      SUBROUTINE LPT5", "LPT5.FOR"},
  };
  std::vector<std::string> source;
  std::vector<UnitReport> reports;
  std::vector<std::string> objects;
  Files expected;
  for (const auto& [header, file] : units) {
    source.push_back(header);
    source.push_back("      END");
    reports.push_back({file, 2});
    std::string base = file.substr(0, file.size() - 4);
    objects.push_back(base + ".OBJ");
    expected[file] = dos({header, "      END"});
  }
  Sandbox box;
  box.write("PROG.FOR", dos(source));
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, transcript(reports, static_cast<long long>(source.size())));
  expected["PROG.FOR"] = dos(source);
  expected["LIB.CMD"] = lib_cmd("PROG.LIB", objects);
  EXPECT_EQ(box.files(), expected);
  // An eight-character name fills the field with no blank of its own.
  EXPECT_NE(r.out.find("    4. Writing ABCDEFGH.FOR      2 lines"), std::string::npos);
  EXPECT_NE(expected["LIB.CMD"].find("+ABCDEFGH.OBJ &\r\n"), std::string::npos);
}

// Each source line, as the unit file record it becomes.
struct RecordCase {
  std::string name;
  std::string line;    // source bytes between the header and END, no line end
  std::string record;  // expected record in the unit file, no line end
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, LineBecomesRecord) {
  const RecordCase& c = GetParam();
  Sandbox box;
  box.write("PROG.FOR", "      PROGRAM P\r\n" + c.line + "\r\n      END\r\n");
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"P.FOR", 3}}, 3));
  EXPECT_EQ(read_file(box.path("P.FOR")), "      PROGRAM P\r\n" + c.record + "\r\n      END\r\n");
}

const std::string k128 = "C" + std::string(127, 'x');

INSTANTIATE_TEST_SUITE_P(
    Records, RecordTest,
    testing::Values(
        RecordCase{"TrailingBlanksTrimmed", "      X = 1     ", "      X = 1"},
        RecordCase{"TrailingTabKept", "      X = 1\t", "      X = 1\t"},
        RecordCase{"BlanksAfterTabTrimmed", "      X = 1\t   ", "      X = 1\t"}, RecordCase{"EmptyLine", "", ""},
        RecordCase{"BlankLine", std::string(60, ' '), ""},
        RecordCase{"LowerCaseKeptAsWritten", "      x = y + 1", "      x = y + 1"},
        RecordCase{"TextBeyondColumn72Kept", "      X = 1" + std::string(61, ' ') + "SEQ00010",
                   "      X = 1" + std::string(61, ' ') + "SEQ00010"},
        RecordCase{"ExactlyOneHundredTwentyEight", k128, k128}, RecordCase{"LongLineCutAt128", k128 + "YZ", k128},
        // The cut comes first, then the blanks at the cut are trimmed.
        RecordCase{"BlanksAtTheCutTrimmed", "C" + std::string(120, 'x') + "       ZZZ", "C" + std::string(120, 'x')},
        RecordCase{"CarriageReturnInsideEndsTheText", "C     KEPT\rLOST", "C     KEPT"},
        RecordCase{"NulInsideKept", std::string("C  A\0B", 6), std::string("C  A\0B", 6)},
        RecordCase{"CtrlZInsideKept", "C \x1a MID", "C \x1a MID"}, RecordCase{"LoneCtrlZLineKept", "\x1a", "\x1a"},
        RecordCase{"HighBytesKept", "C     CAF\xc9 \xff\x80", "C     CAF\xc9 \xff\x80"}),
    [](const testing::TestParamInfo<RecordCase>& test_case) { return test_case.param.name; });

// The same three lines in different line-end forms, and with end-of-file
// padding, give the same unit file.
struct EncodingCase {
  std::string name;
  std::string source;
  long long lines_read;
  std::string err = "";  // the warning, when text was dropped
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

const std::string kLostWarning = "unitsplit: warning: ";

class EncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, SameUnitFile) {
  const EncodingCase& c = GetParam();
  Sandbox box;
  box.write("PROG.FOR", c.source);
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.out, transcript({{"P.FOR", 3}}, c.lines_read));
  EXPECT_EQ(read_file(box.path("P.FOR")), dos({"      PROGRAM P", "      X = 1", "      END"}));
  EXPECT_EQ(read_file(box.path("LIB.CMD")), lib_cmd("PROG.LIB", {"P.OBJ"}));
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, EncodingTest,
    testing::Values(
        EncodingCase{"CrLf", "      PROGRAM P\r\n      X = 1\r\n      END\r\n", 3},
        EncodingCase{"Lf", "      PROGRAM P\n      X = 1\n      END\n", 3},
        EncodingCase{"NoFinalLineEnd", "      PROGRAM P\n      X = 1\r\n      END", 3},
        EncodingCase{"TextAfterCrDropped", "      PROGRAM P\rJUNK\n      X = 1\r\r\n      END\n", 3,
                     kLostWarning + "1 line lost text past column 128 or after a CR; the first is line 1\n"},
        EncodingCase{"CtrlZAfterLastLine", "      PROGRAM P\r\n      X = 1\r\n      END\r\n\x1a", 3},
        EncodingCase{"CtrlZNulRunAtEnd",
                     "      PROGRAM P\r\n      X = 1\r\n      END\r\n" + std::string("\x1a\0\x1a\0\0", 5), 3},
        EncodingCase{"CtrlZRightAfterLastText", "      PROGRAM P\r\n      X = 1\r\n      END\x1a", 3},
        // A Ctrl-Z with text after it is an ordinary character: the last line
        // is read, held and dropped.
        EncodingCase{"CtrlZFollowedByText",
                     "      PROGRAM P\r\n      X = 1\r\n      END\r\n\x1a"
                     "C\r\n",
                     4},
        EncodingCase{"LinesAfterTheLastEndDropped",
                     "      PROGRAM P\r\n      X = 1\r\n      END\r\nC     ONE\r\n\r\n     1  X\r\n", 6}),
    [](const testing::TestParamInfo<EncodingCase>& test_case) { return test_case.param.name; });

// A unit that stays open while many lines are written: nothing is held, so
// the 2000-line limit does not apply to a unit's body.
TEST(LongUnit, BodyLongerThanTheLineStore) {
  std::vector<std::string> lines = {"      SUBROUTINE BIG"};
  for (int i = 0; i < 2500; ++i) lines.push_back("      X = " + std::to_string(i));
  lines.push_back("      END");
  Sandbox box;
  box.write("PROG.FOR", dos(lines));
  RunResult r = box.run({"PROG.FOR"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, transcript({{"BIG.FOR", 2502}}, 2502));
  EXPECT_EQ(read_file(box.path("BIG.FOR")), dos(lines));
}

}  // namespace
}  // namespace cli

namespace cli {
namespace {

// The reading rule drops text past column 128 and after a CR inside a line;
// the split stands, and one warning tells how many lines lost text.
TEST(LostText, OneWarningCountsTheLinesAndNamesTheFirst) {
  const std::string long_line = "      X = 1" + std::string(117, ' ') + "DROPPED";
  const std::string exactly_128 = "      Y = 2" + std::string(117, ' ');
  struct Case {
    std::string source;
    std::string err;
  } cases[] = {
      {"      PROGRAM P\n" + exactly_128 + "\r\n      END\r\r\n", ""},
      {"      PROGRAM P\n" + long_line + "\n      END\n" + long_line + "\n",
       "unitsplit: warning: 2 lines lost text past column 128 or after a CR; the first is line 2\n" +
           hint_no_end("MAIN", "MAIN.FOR")},
      // A file with CR-only line ends is one line, which loses all but its first.
      {"      PROGRAM P\r      X = 1\r      END\r",
       "unitsplit: warning: 1 line lost text past column 128 or after a CR; the first is line 1\n" +
           hint_no_end("P", "P.FOR")},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("PROG.FOR", c.source);
    RunResult r = box.run({"PROG.FOR"});
    EXPECT_EQ(r.exit_status, 0) << c.source;
    EXPECT_EQ(r.err, c.err) << c.source;
  }
}

}  // namespace
}  // namespace cli
