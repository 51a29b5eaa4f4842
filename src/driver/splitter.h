// The split itself, by either rule set: takes the source one line at a time,
// holds the lines that wait for their unit, starts each unit where the rules
// say and closes it at its end, and says when the run must stop. The unit
// files are its own; everything else that follows the split (the console,
// LIB.CMD, the makefile, a listing) is told as a UnitListener.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/split_rules.h"
#include "driver/held_lines.h"
#include "driver/hints.h"
#include "driver/run_end.h"
#include "output/unit_files.h"
#include "output/unit_listener.h"
#include "records/line_buffer.h"
#include "records/source_file.h"

namespace unitsplit {

// UnitOpen also while a unit the listener passed over is read.
enum class SplitState { Collecting, UnitOpen };

// Kept 64 bits wide so that no input is large enough to wrap them; the
// messages show what does not fit as asterisks.
struct RunCounters {
  std::int64_t lines_read = 0;
  std::int64_t units_written = 0;
  std::int64_t unit_lines = 0;
};

class Splitter {
 public:
  // `listener` hears of every unit and is asked whether to write it
  // (UnitListener::admits); all outlive the splitter.
  Splitter(UnitFiles& units, LineBuffer& held, SplitRules& rules, UnitListener& listener)
      : units_(units), held_(held), rules_(rules), listener_(listener), exact_(rules.exact_lines()) {}
  Splitter(const Splitter&) = delete;
  Splitter& operator=(const Splitter&) = delete;

  // The room check before each read: with 2000 lines held, the run stops.
  std::optional<RunEnd> check_room();
  // One line as the source read it for the rules (SourceFile::read_line).
  // Stops the run when the unit it starts finds no free file name, and
  // before a line that nests deeper than the rules follow.
  std::optional<RunEnd> take_line(std::string_view line);
  // While a unit is open, or one passed over is read, the lines that follow
  // and that the rules take in bulk, up to a block at a time, as take_line
  // would take them: with rules that write records, the records they copy
  // to the unit's file (SplitRules::copy_unit_records), the line that ends
  // the unit and any they must look at closely left for take_line; with
  // rules that write lines exactly, the whole lines the rules take at once
  // (SplitRules::take_unit_lines), as one piece, and the line that stopped
  // them as take_line would take it. Stops the run as take_line does.
  std::optional<RunEnd> take_lines_in_bulk(SourceFile& source);
  // The end of the input: a unit whose start waited for the lines after its
  // header starts now (SplitRules::take_end_of_input), and stops the run as
  // take_line does when it finds no free file name. A unit without its end
  // is complete as it stands,
  // its file is closed. Lines held after the last unit are its own when the
  // rules write lines exactly, and are dropped otherwise. Then the listener
  // is told the split is whole.
  RunEnd finish();

  SplitState state() const { return state_; }
  std::int64_t held_count() const { return held_.held_count(); }
  const RunCounters& counters() const { return counters_; }
  // What the hints at the end of the run are about.
  const SplitFindings& findings() const { return findings_; }

 private:
  // When the open unit is larger than a read block, the next block is read
  // to end kBlockOverhang bytes past a multiple of the unit file's buffer
  // size, counted in the file: the spans of whole lines the blocks hold
  // then reach such multiples, and each goes to the file in one write of
  // whole buffers (OutputFile::write_span). `untaken` bytes are left in the
  // block, from the file's next byte on.
  void align_blocks(SourceFile& source, std::size_t untaken);
  // What take_line does with a line once the rules gave their verdict.
  std::optional<RunEnd> follow(std::string_view line, const LineVerdict& verdict);
  std::optional<RunEnd> take_unit_lines(SourceFile& source);
  RunEnd stop_too_deep();
  // The open unit's file is unfinished at a stop, and goes.
  void abandon_unit();
  void tell_end(SplitEnd end);
  void hold(std::string_view line, bool joins_ended_unit);
  // The card rules' records are the millions of lines to keep fast: their
  // fixed-size copy must stay one of vector moves.
  void write_line(std::string_view line) {
    if (exact_) [[unlikely]]
      units_.write_exact(line);
    else
      units_.write_line(line);
  }
  std::optional<RunEnd> start_unit(const LineVerdict& verdict);
  void end_unit();
  void settle_ended_unit();
  void close_ended_unit();
  void close_unit();
  // The open unit's last line and count, its count set back for the next.
  UnitClose take_open_unit();
  // A line the rules noted, for the hints.
  void note_line(std::string_view line, LineNote note);
  // The file a unit went to, for the hints.
  void note_file(std::string_view name, const UnitFileName& file_name);

  UnitFiles& units_;
  LineBuffer& held_;
  SplitRules& rules_;
  UnitListener& listener_;
  // The lines are written as read (SplitRules::exact_lines). Then a unit's
  // file stays open past its END, until the lines after it are known to be
  // its own or the next unit's, and so does its console line.
  const bool exact_;
  SplitState state_ = SplitState::Collecting;
  // The open unit goes to a file: false while one the listener passed over
  // is read, whose lines go nowhere.
  bool unit_written_ = false;
  std::int64_t unit_first_line_ = 0;  // the source line the open file begins with
  bool ended_unit_open_ = false;
  // The held lines before it are the ended unit's.
  LineBuffer::Mark ended_unit_lines_;
  RunCounters counters_;
  SplitFindings findings_;
};

}  // namespace unitsplit
