#include "records/line_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_console.h"
#include "testing/test_run.h"

namespace unitsplit {
namespace {

// The arena takes the limit's worth of lines of a line's full width: those
// never reach the scratch file, which here fails every write; one more does.
TEST(LineBuffer, TheArenaHoldsItsLimitOfFullLines) {
  TestConsole console;
  console.fs.fail(Call::Write, "scratch", EIO);
  TestRun run(console);
  LineBuffer held(console.fs, run.files, 3);
  const std::string full_line(kSourceLineWidth, 'C');
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(held.full());
    held.add(full_line);
  }
  EXPECT_TRUE(held.full());
  EXPECT_EQ(held.held_count(), 3);
  EXPECT_EQ(run.status_of([&] { held.add("C"); }), 1);
  EXPECT_TRUE(console.error_output().ends_with("unitsplit: cannot write a scratch file: Input/output error\n"));
}

}  // namespace
}  // namespace unitsplit
