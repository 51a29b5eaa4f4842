#include "records/spill_store.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_console.h"
#include "testing/test_run.h"

namespace unitsplit {
namespace {

std::string read_back(SpillStore& store, std::size_t piece) {
  std::string all;
  char buffer[64];
  for (std::size_t n; (n = store.read(all.size(), buffer, std::min(piece, sizeof buffer))) > 0;) all.append(buffer, n);
  return all;
}

// What does not fit the arena goes to the scratch file, in order, and the
// bytes read back are the bytes kept, whichever way they were cut.
TEST(SpillStore, KeepsBytesInOrderPastItsArena) {
  TestConsole console;
  Files files(console.fs);
  SpillStore store(console.fs, files, 16);
  std::string kept;
  for (std::string piece : {"0123456789", "abcdefghij", "", "a piece longer than the arena", "xyz"}) {
    store.append(piece);
    kept += piece;
  }
  EXPECT_EQ(store.size(), kept.size());
  for (std::size_t piece : {1u, 7u, 64u}) EXPECT_EQ(read_back(store, piece), kept) << piece;
  EXPECT_EQ(console.work.names().size(), 0u);  // the scratch file has no name
}

TEST(SpillStore, AScratchFileThatFailsEndsTheRun) {
  TestConsole console;
  console.fs.fail(Call::Write, "scratch", EIO);
  TestRun run(console);
  SpillStore store(console.fs, run.files, 4);
  EXPECT_EQ(run.status_of([&] { store.append("more than four"); }), 1);
  EXPECT_TRUE(console.error_output().ends_with("unitsplit: cannot write a scratch file: Input/output error\n"));
}

}  // namespace
}  // namespace unitsplit
