// Everything a run owns, set up once: the line store, the split state, the
// counters, the names, the open files and the current line's card image.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/card_image.h"
#include "records/field.h"
#include "records/output_file.h"
#include "records/text_records.h"

namespace unitsplit {

constexpr std::int64_t kLineBufferSlots = 2000;

// The lines read while no unit is open, waiting for the unit they lead.
struct LineBuffer {
  // Slots are numbered from 1, in reading order.
  SourceLine& slot(std::int64_t number) { return slots[static_cast<std::size_t>(number - 1)]; }

  std::array<SourceLine, kLineBufferSlots> slots;
  std::int64_t held_count = 0;
};

enum class SplitState { Collecting, UnitOpen };

// Kept 64 bits wide so that no input is large enough to wrap them; the
// messages show what does not fit as asterisks.
struct RunCounters {
  std::int64_t lines_read = 0;
  std::int64_t units_written = 0;
  std::int64_t unit_lines = 0;
};

constexpr std::size_t kSourceNameWidth = 40;

struct RunState {
  explicit RunState(TextRecords& records_) : records(records_) {}

  TextRecords& records;

  Field<kSourceNameWidth> source_name = blank_field<kSourceNameWidth>();
  int name_first = 1;  // the name used is columns name_first to name_last
  int name_last = 0;
  Field<kSourceNameWidth> library_name = blank_field<kSourceNameWidth>();

  LineBuffer buffer;
  SplitState state = SplitState::Collecting;
  RunCounters counters;

  OutputFile response_file;
  OutputFile unit_file;

  CardImage card;  // of the line just read
};

}  // namespace unitsplit
