// The split itself: takes the source one line at a time, holds the lines
// that wait for their unit, starts each unit at its first statement and
// closes it at its END, and says when the run must stop.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/card_image.h"
#include "analysis/unit_name.h"
#include "driver/line_buffer.h"
#include "driver/run_end.h"
#include "driver/unit_selection.h"
#include "output/response_file.h"
#include "output/unit_files.h"
#include "records/console.h"
#include "records/files.h"

namespace unitsplit {

// UnitSkipped: a unit not selected is being read; its lines go nowhere.
enum class SplitState { Collecting, UnitOpen, UnitSkipped };

// Kept 64 bits wide so that no input is large enough to wrap them; the
// messages show what does not fit as asterisks.
struct RunCounters {
  std::int64_t lines_read = 0;
  std::int64_t units_written = 0;
  std::int64_t unit_lines = 0;
};

// The end-of-input steps of either split: a unit without END is complete as
// it stands and its console line is ended; then the summary and the end of
// LIB.CMD.
RunEnd finish_split(Console& console, ResponseFile& response, SplitState state, const RunCounters& counters);

class Splitter {
 public:
  Splitter(Console& console, UnitFiles& units, ResponseFile& response)
      : console_(console), units_(units), response_(response) {}

  // Only the units it wants are written; by default every unit is.
  void select(UnitSelection* selection) { selection_ = selection; }
  Splitter(const Splitter&) = delete;
  Splitter& operator=(const Splitter&) = delete;

  // The room check before each read: with every slot held, the run stops.
  std::optional<RunEnd> check_room();
  // Where the next line is read to.
  SourceLine& next_slot() { return buffer_.slot(buffer_.held_count + 1); }
  // The line just read into next_slot(). Stops the run when the unit it
  // starts finds no free file name.
  std::optional<RunEnd> take_line();
  // While a unit is open, the turns of the lines that lie whole in the block
  // the source read last, each line looked at where it lies instead of read
  // into a slot. Returns at the unit's END, where the block holds no whole
  // line, or when a signal asks the run to end; the next turn reads a slot.
  void take_lines_in_place(Files& files);
  // The end of the input: the last reports, and the end of LIB.CMD.
  RunEnd finish();

  SplitState state() const { return state_; }
  std::int64_t held_count() const { return buffer_.held_count; }
  const RunCounters& counters() const { return counters_; }

 private:
  std::optional<RunEnd> start_unit(const UnitName& name);
  void continue_unit(const CardImage& card, bool initial);
  void skip_unit_line(const CardImage& card, bool initial);
  void end_unit();
  void write_held_lines();

  Console& console_;
  UnitFiles& units_;
  ResponseFile& response_;
  UnitSelection* selection_ = nullptr;
  LineBuffer buffer_;
  SplitState state_ = SplitState::Collecting;
  RunCounters counters_;
};

}  // namespace unitsplit
