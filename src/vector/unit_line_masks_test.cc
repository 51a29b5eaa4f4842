#include "vector/unit_line_masks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "testing/vector_forms.h"

namespace unitsplit {
namespace {

// Random bytes rich in LFs, CRs and the state bytes and their neighbours
// (and the same 128 above, and bytes of the same low four bits), then runs
// of each of them alone, then every byte value once.
std::string test_bytes() {
  constexpr std::string_view kBytes =
      "\n\n\r !\"#$%&'();:<A a\t\x80\xff\x8a\xa1\xa7\xbb\f\x0b\x1c\x2c\x8c\xac"
      "1+GK[";
  std::mt19937 random(3);
  std::string bytes(64 * 400, ' ');
  for (char& c : bytes) c = kBytes[random() % kBytes.size()];
  for (const char c : kBytes) bytes += std::string(64, c);
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  return bytes;
}

TEST(UnitLineMasks, EveryFormGivesTheMasksOfThePlainOne) {
  const std::string bytes = test_bytes();
  const std::size_t chunks = bytes.size() / kUnitScanChunk;
  std::vector<UnitLineMasks> want(chunks);
  UnitLineMaskScan<PlainForm>::run(bytes.data(), chunks, want.data());
  for (const NamedForm& form : forms_that_run()) {
    std::vector<UnitLineMasks> got(chunks);
    unit_scan_in(form.form)(bytes.data(), chunks, got.data());
    for (std::size_t c = 0; c < chunks; ++c) {
      ASSERT_EQ(got[c].lf, want[c].lf) << form.name << " chunk " << c;
      ASSERT_EQ(got[c].state, want[c].state) << form.name << " chunk " << c;
    }
  }
}

}  // namespace
}  // namespace unitsplit
