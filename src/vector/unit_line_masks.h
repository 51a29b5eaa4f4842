// The one vector pass over an open unit's bytes that the modern rules take
// its lines by: for each 64 bytes, one mask of its LF bytes and one of the
// bytes that may be state bytes (may_be_state_byte), so that most lines are
// seen to hold none without a look of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vector/form_choice.h"
#include "vector/line_masks.h"
#include "vector/state_bytes.h"

namespace unitsplit {

constexpr std::size_t kUnitScanChunk = 64;

struct UnitLineMasks {
  std::uint64_t lf;     // bit i: byte i of the chunk is LF
  std::uint64_t state;  // bit i: byte i of the chunk may be a state byte
};

// Fills masks[0, chunks) from bytes[0, 64 * chunks).
using UnitLineScan = void (*)(const char* bytes, std::size_t chunks, UnitLineMasks* masks);

template <class Form>
struct UnitLineMaskScan {
  static void run(const char* bytes, std::size_t chunks, UnitLineMasks* masks) {
    for (std::size_t c = 0; c < chunks; ++c, bytes += kUnitScanChunk)
      masks[c] = {LineMaskForm<Form>::lf(bytes), StateByteForm<Form>::may_in_chunk(bytes)};
  }
};

// The pass in `form`; null where it does not run.
UnitLineScan unit_scan_in(VectorForm form);

// The widest form this processor runs, chosen once.
UnitLineScan best_unit_scan();

}  // namespace unitsplit
