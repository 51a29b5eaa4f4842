/*
 * Checks the response file's text to the byte. The tests call begin, add_object and finish in that
 * order, some leaving steps out, on a file the fixture has opened, and compare what is read back.
 */
#include "output/response_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_run.h"

namespace unitsplit {
namespace {

class ResponseFileTest : public ::testing::Test {
 protected:
  ResponseFileTest() { response.open(); }

  // Closes the files before reading, so that text still held in a buffer is there too; call it
  // after the last step.
  std::string written() {
    run.files.close_all();
    return test.work.read_file("LIB.CMD");
  }

  TestConsole test;
  TestRun run{test};
  ResponseFile response{run.files};
};

TEST_F(ResponseFileTest, ThreeUnitsGiveSevenLinesOf101Bytes) {
  response.begin(LibraryName("PROG.LIB"));
  for (const char* object : {"MAIN.OBJ", "SUB1.OBJ", "F2.OBJ"}) {
    response.add_object(object);
  }
  response.finish();
  std::string text = written();
  EXPECT_EQ(text, "PROG.LIB" + std::string(32, ' ') +
                      "\r\n"
                      "Y  &\r\n"
                      "+MAIN.OBJ     &\r\n"
                      "+SUB1.OBJ     &\r\n"
                      "+F2.OBJ      \r\n"
                      "\r\n"
                      "\r\n");
  // 42 for the name's line, 6 for "Y", 17 for each of the two continued objects, 15 for the last,
  // 4 for two empty lines.
  EXPECT_EQ(text.size(), 101u);
}

TEST_F(ResponseFileTest, NoUnitGivesFourLinesOf50Bytes) {
  response.begin(LibraryName("PROG.LIB"));
  response.finish();
  std::string text = written();
  EXPECT_EQ(text, "PROG.LIB" + std::string(32, ' ') + "\r\nY \r\n\r\n\r\n");
  EXPECT_EQ(text.size(), 50u);
}

TEST_F(ResponseFileTest, AStoppedRunLeavesTheLastLineOpen) {
  response.begin(LibraryName("A.LIB"));
  response.add_object("ABCDEFGH.OBJ");
  // No line end follows the object's name: the next step would have written it.
  EXPECT_EQ(written(), "A.LIB" + std::string(35, ' ') + "\r\nY  &\r\n+ABCDEFGH.OBJ");
}

}  // namespace
}  // namespace unitsplit
