// The split by the modern rules (--modern): Fortran 90 to 2018 units in
// fixed or free form, found by the modern scanner, named whole and written
// with every line whole. Held lines, the limits, the console, LIB.CMD and
// the ends of a run are those of the default split.
#pragma once

#include <optional>
#include <string_view>

#include "analysis/modern_scanner.h"
#include "analysis/source_form.h"
#include "driver/line_buffer.h"
#include "driver/run_end.h"
#include "driver/splitter.h"
#include "driver/unit_selection.h"
#include "output/response_file.h"
#include "output/unit_files.h"
#include "records/console.h"
#include "records/held_lines.h"

namespace unitsplit {

class ModernSplitter {
 public:
  ModernSplitter(Console& console, UnitFiles& units, ResponseFile& response, HeldLines& held, SourceForm form)
      : console_(console), units_(units), response_(response), held_(held), scanner_(form), form_(form) {}
  ModernSplitter(const ModernSplitter&) = delete;
  ModernSplitter& operator=(const ModernSplitter&) = delete;

  void select(UnitSelection* selection) { selection_ = selection; }

  // The room check before each read: with 2000 lines held, the run stops.
  std::optional<RunEnd> check_room();
  // One line as read, whole.
  std::optional<RunEnd> take_line(std::string_view line);
  RunEnd finish();

  SplitState state() const { return state_; }
  const RunCounters& counters() const { return counters_; }

 private:
  std::optional<RunEnd> start_unit(const ModernUnitName& name);
  void end_unit();

  Console& console_;
  UnitFiles& units_;
  ResponseFile& response_;
  HeldLines& held_;
  ModernScanner scanner_;
  SourceForm form_;
  UnitSelection* selection_ = nullptr;
  SplitState state_ = SplitState::Collecting;
  RunCounters counters_;
};

}  // namespace unitsplit
