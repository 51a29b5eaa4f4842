// The split itself, by either rule set: takes the source one line at a time,
// holds the lines that wait for their unit, starts each unit where the rules
// say and closes it at its end, and says when the run must stop.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/split_rules.h"
#include "driver/held_lines.h"
#include "driver/hints.h"
#include "driver/run_end.h"
#include "driver/unit_selection.h"
#include "output/makefile.h"
#include "output/response_file.h"
#include "output/unit_files.h"
#include "records/console.h"
#include "records/line_buffer.h"
#include "records/source_file.h"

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

class Splitter {
 public:
  Splitter(Console& console, UnitFiles& units, ResponseFile& response, LineBuffer& held, SplitRules& rules)
      : console_(console),
        units_(units),
        response_(response),
        held_(held),
        rules_(rules),
        exact_(rules.exact_lines()) {}
  Splitter(const Splitter&) = delete;
  Splitter& operator=(const Splitter&) = delete;

  // Only the units it wants are written; by default every unit is.
  void select(UnitSelection* selection) { selection_ = selection; }
  // Each unit written goes into this makefile too; by default there is none.
  void build_with(Makefile* makefile) { makefile_ = makefile; }

  // The room check before each read: with 2000 lines held, the run stops.
  std::optional<RunEnd> check_room();
  // One line as the source read it for the rules (SourceFile::read_line).
  // Stops the run when the unit it starts finds no free file name, and
  // before a line that nests deeper than the rules follow.
  std::optional<RunEnd> take_line(std::string_view line);
  // With the card rules, whose END test needs the line alone: while a unit
  // is open, the lines that follow and do not end it go straight from the
  // source to its file, as take_line would write them. The line that ends
  // it, and any the reader must look at closely, are left for take_line.
  void copy_card_lines(SourceFile& source);
  // With rules that write lines exactly: while a unit is open, or one not
  // selected is read, the whole lines in the source's block that the rules
  // take at once (SplitRules::take_unit_lines) go to its file as one piece,
  // and the line that stopped them as take_line would take it. Stops the run
  // as take_line does.
  std::optional<RunEnd> take_unit_lines(SourceFile& source);
  // The end of the input: a unit without its end is complete as it stands,
  // its file is closed and its console line ended. Lines held after the last
  // unit are its own when the rules write lines exactly, and are dropped
  // otherwise. Then the summary and the end of LIB.CMD.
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
  RunEnd stop_too_deep();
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
  // The file a unit went to, for the hints.
  void note_file(std::string_view name, const UnitFileName& file_name);

  Console& console_;
  UnitFiles& units_;
  ResponseFile& response_;
  LineBuffer& held_;
  SplitRules& rules_;
  // The lines are written as read (SplitRules::exact_lines). Then a unit's
  // file stays open past its END, until the lines after it are known to be
  // its own or the next unit's, and so does its console line.
  const bool exact_;
  UnitSelection* selection_ = nullptr;
  Makefile* makefile_ = nullptr;
  SplitState state_ = SplitState::Collecting;
  UnitFileName open_object_;  // the open unit's entry in LIB.CMD, once whole
  bool ended_unit_open_ = false;
  // The held lines before it are the ended unit's.
  LineBuffer::Mark ended_unit_lines_;
  RunCounters counters_;
  SplitFindings findings_;
};

}  // namespace unitsplit
