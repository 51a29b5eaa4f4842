#include "output/response_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "records/test_console.h"

namespace unitsplit {
namespace {

class ResponseFileTest : public ::testing::Test {
 protected:
  ResponseFileTest() : records(console.fs, console.descriptors), run(std::make_unique<RunState>(records)) {
    records.open_for_writing(run->response_file, "LIB.CMD");
  }

  std::string written() {
    records.close_file(run->response_file);
    return console.work.read_file("LIB.CMD");
  }

  TestConsole console;
  TextRecords records;
  std::unique_ptr<RunState> run;
};

TEST_F(ResponseFileTest, ThreeUnitsGiveSevenLinesOf101Bytes) {
  write_response_header(*run, make_field<kSourceNameWidth>("PROG.LIB"));
  for (const char* object : {"MAIN.OBJ", "SUB1.OBJ", "F2.OBJ"}) {
    write_response_entry(*run, make_field<kFileNameFieldWidth>(object));
  }
  end_response_file(*run);
  std::string text = written();
  EXPECT_EQ(text, "PROG.LIB" + std::string(32, ' ') +
                      "\r\n"
                      "Y  &\r\n"
                      "+MAIN.OBJ     &\r\n"
                      "+SUB1.OBJ     &\r\n"
                      "+F2.OBJ      \r\n"
                      "\r\n"
                      "\r\n");
  EXPECT_EQ(text.size(), 101u);
}

TEST_F(ResponseFileTest, NoUnitGivesFourLinesOf50Bytes) {
  write_response_header(*run, make_field<kSourceNameWidth>("PROG.LIB"));
  end_response_file(*run);
  std::string text = written();
  EXPECT_EQ(text, "PROG.LIB" + std::string(32, ' ') + "\r\nY \r\n\r\n\r\n");
  EXPECT_EQ(text.size(), 50u);
}

TEST_F(ResponseFileTest, AStoppedRunLeavesTheLastLineOpen) {
  write_response_header(*run, make_field<kSourceNameWidth>("A.LIB"));
  write_response_entry(*run, make_field<kFileNameFieldWidth>("ABCDEFGH.OBJ"));
  EXPECT_EQ(written(), "A.LIB" + std::string(35, ' ') + "\r\nY  &\r\n+ABCDEFGH.OBJ");
}

}  // namespace
}  // namespace unitsplit
