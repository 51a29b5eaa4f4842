#include "records/console.h"

#include "records/failure.h"

namespace unitsplit {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kInputName = kStandardInputName;

// What a record's control column puts before the record, on a line that is
// pending or not.
std::string_view control_prefix(char control, bool line_pending) {
  switch (control) {
    case '1': return "\r\n\f\b \r";                       // a new page
    case '+': return "\r";                                // over the same line
    case '0': return line_pending ? "\r\n\r\n" : "\r\n";  // one line skipped
    default: return line_pending ? "\r\n" : "";
  }
}

}  // namespace

Console::Console(FileSystem& fs, ConsoleDescriptors descriptors)
    : fs_(fs), descriptors_(descriptors), input_source_(&fs, descriptors.input) {
  output_.attach(&fs, descriptors.output, FileName(kStandardOutputName), false);
  is_terminal_ = fs.is_terminal(descriptors.output);
  input_.attach(&input_source_);
}

void Console::record(std::string_view record, bool leave_open) {
  if (record_open_) {
    // The record continues the open line, control column and all.
    write_raw(record);
  } else if (!record.empty()) {
    write_raw(control_prefix(record[0], line_pending_));
    write_raw(record.substr(1));
  }
  line_pending_ = true;
  record_open_ = leave_open;
  // A user watching a long split sees each unit as it is written; into a
  // file or a pipe the records go in large blocks.
  if (is_terminal_) flush();
}

bool Console::read_line(ConsoleLine& line) {
  if (line_pending_ && !record_open_) write_raw("\r\n");
  flush();  // the prompt must be seen before the wait
  switch (input_.read(line.data(), line.size())) {
    case ReadResult::Failure: fail(Operation::Read, kInputName, input_.error());
    case ReadResult::EndOfInput: return false;
    case ReadResult::Line: break;
  }
  // A line ending in Ctrl-Z is the console's own end of input.
  if (input_.last_text_byte() == kCtrlZ) return false;
  // The user's Enter has ended the line on the screen.
  line_pending_ = false;
  record_open_ = false;
  return true;
}

void Console::write_raw(std::string_view bytes) {
  if (broken_) return;
  // A full buffer is written out here, so that a failure marks the console
  // broken before it is reported.
  if (bytes.size() > output_.room()) flush();
  output_.write_bytes(bytes);
}

void Console::flush() {
  if (broken_) return;
  if (int error = output_.try_flush()) {
    broken_ = true;
    fail(Operation::Write, output_.name().view(), error);
  }
}

void Console::flush_quietly() {
  if (!broken_ && output_.try_flush() != 0) broken_ = true;
}

void Console::write_error(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = fs_.write(descriptors_.error, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace unitsplit
