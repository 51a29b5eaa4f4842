// The masks of the bulk copy's pass in each form this CPU runs, against the
// plain form on the same bytes.
#include "vector/line_masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "testing/vector_forms.h"

namespace unitsplit {
namespace {

using Scan = std::size_t (*)(const char* bytes, std::size_t chunks, StopLook look, LineMasks* masks);

// Bytes that the pass looks for, often, among others.
std::string random_bytes(std::mt19937& random, std::size_t size) {
  constexpr std::string_view kBytes = "\n\r \tAaEes#\x1a";
  std::string bytes(size, ' ');
  for (char& c : bytes) c = random() % 2 ? kBytes[random() % kBytes.size()] : static_cast<char>(random());
  return bytes;
}

TEST(LineMasks, EveryFormGivesTheMasksOfThePlainOne) {
  std::mt19937 random(11);
  constexpr std::size_t kChunks = 1024;
  // Random bytes, then runs of one byte and of the pairs the masks look
  // at across their chunks' edges (CR LF, blank CR LF, LF and a letter, a
  // word's first letters with and without blanks).
  std::string bytes = random_bytes(random, kChunks * kScanChunk + 64);
  for (const std::string_view run : {"\n", "\r", " ", "\r\n", " \r\n", "\nE", "\n      e", "\n      aSe", "\n      a e",
                                     "\n      as E", "\neAs", "\ne s", "\x8a\x8d"}) {
    std::string edge;
    while (edge.size() < 4 * kScanChunk + 64) edge += run;
    bytes += edge.substr(0, 4 * kScanChunk + 64);
  }
  const std::size_t chunks = (bytes.size() - 64) / kScanChunk;
  for (const NamedForm& form : forms_that_run()) {
    const Scan scan = PassForms<LineMaskScan>::in(form.form);
    // With and without a word, whose next two bytes the pass reads.
    for (const StopLook look : {StopLook{'e', '\t', 7}, StopLook{'e', '\t', 7, 'a', 's', 'e'},
                                StopLook{'s', '#', 2, 'e', 'a', 's'}, StopLook{'a', ' ', kScanBack}}) {
      for (std::size_t offset : {kScanBack, kScanBack + 1, std::size_t{31}, std::size_t{33}}) {  // unaligned too
        const char* const from = bytes.data() + offset;
        std::vector<LineMasks> want(chunks), got(chunks);
        const std::size_t lfs = LineMaskScan<PlainForm>::run(from, chunks, look, want.data());
        ASSERT_EQ(scan(from, chunks, look, got.data()), lfs) << form.name;
        ASSERT_EQ(lfs, static_cast<std::size_t>(std::count(from, from + chunks * kScanChunk, '\n')));
        for (std::size_t c = 0; c < chunks; ++c) {
          ASSERT_EQ(got[c].lf, want[c].lf) << form.name << " chunk " << c;
          ASSERT_EQ(got[c].todo, want[c].todo) << form.name << " chunk " << c;
          ASSERT_EQ(got[c].kept, want[c].kept) << form.name << " chunk " << c;
        }
      }
    }
  }
}

}  // namespace
}  // namespace unitsplit
