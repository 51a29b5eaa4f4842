// The console: records shown by the control-column rule, and the typed line.
#include "records/text_records.h"

namespace unitsplit {

namespace {

constexpr char kCtrlZ = 26;

// What a record's control column puts before the record, on a line that is
// pending or not.
std::string_view control_prefix(char control, bool line_pending) {
  switch (control) {
    case '1':
      return "\r\n\f\b \r";  // a new page
    case '+':
      return "\r";  // over the same line
    case '0':
      return line_pending ? "\r\n\r\n" : "\r\n";  // one line skipped
    default:
      return line_pending ? "\r\n" : "";
  }
}

}  // namespace

void TextRecords::console_record(std::string_view record, bool leave_open) {
  if (record_open_) {
    // The record continues the open line, control column and all.
    write_console(record);
  } else if (!record.empty()) {
    write_console(control_prefix(record[0], line_pending_));
    write_console(record.substr(1));
  }
  line_pending_ = true;
  record_open_ = leave_open;
  // A user watching a long split sees each unit as it is written; into a
  // file or a pipe the records go in large blocks.
  if (console_is_terminal_ && !console_broken_) flush_or_fail(console_output_);
}

void TextRecords::read_console_line(ConsoleLine& line) {
  if (line_pending_ && !record_open_) write_console("\r\n");
  flush_or_fail(console_output_);  // the prompt must be seen before the wait
  constexpr std::string_view kInput = "standard input";
  switch (console_reader_.read(line.data(), line.size())) {
    case ReadResult::Failure:
      fail(Operation::Read, kInput, console_reader_.error());
    case ReadResult::EndOfInput:
      fail(Operation::Read, kInput, "end of input");
    case ReadResult::Line:
      break;
  }
  // A line ending in Ctrl-Z is the console's own end of input.
  if (console_reader_.last_text_byte() == kCtrlZ) fail(Operation::Read, kInput, "end of input");
  // The user's Enter has ended the line on the screen.
  line_pending_ = false;
  record_open_ = false;
}

void TextRecords::write_console(std::string_view bytes) {
  if (console_broken_) return;
  append(console_output_, bytes);
}

}  // namespace unitsplit
