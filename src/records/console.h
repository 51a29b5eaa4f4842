// The console: records shown by the control-column rule on standard output,
// the typed line read from standard input, and the error output.
#pragma once

#include <cstddef>
#include <string_view>

#include "catalogue/messages.h"
#include "records/byte_source.h"
#include "records/field.h"
#include "records/file_system.h"
#include "records/output_file.h"
#include "records/record_reader.h"

namespace unitsplit {

struct ConsoleDescriptors {
  int input = 0;
  int output = 1;
  int error = 2;
};

// A typed line, cut or blank-filled to the width of the longest path.
constexpr std::size_t kConsoleLineWidth = 4096;
using ConsoleLine = Field<kConsoleLineWidth>;

class Console {
 public:
  Console(FileSystem& fs, ConsoleDescriptors descriptors);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // A console record: its first character, the control column, decides how
  // it begins and is never shown. A record left open is continued by the
  // next one on the same line.
  void record(std::string_view record, bool leave_open);
  void show(const Message& message) { record(message.view(), message.leave_open); }

  // Reads one typed line into `line`; false at the end of the console input
  // (an exhausted input, or a line whose last character is Ctrl-Z).
  bool read_line(ConsoleLine& line);
  // The line just read had more than the field took.
  bool line_cut() const { return input_.lost_text(); }
  // Standard input is a terminal, where a user can answer a prompt; a pipe,
  // a file or a closed descriptor holds no answers, only a script's data.
  bool input_is_terminal() const { return fs_.is_terminal(descriptors_.input); }

  bool line_pending() const { return line_pending_; }

  // For the ends of a run: bytes shown as they stand, with no control
  // column and no change of the flags.
  void write_raw(std::string_view bytes);
  // Writes out what is buffered, or ends the run.
  void flush();
  // The same after a failure: what cannot be written is given up quietly.
  void flush_quietly();
  // The error output is written at once and never fails the run: when it
  // cannot be written, there is nowhere left to report to.
  void write_error(std::string_view bytes);

 private:
  static constexpr std::size_t kInputBlockSize = 4 * 1024;

  FileSystem& fs_;
  ConsoleDescriptors descriptors_;
  DescriptorSource input_source_;
  BlockRecordReader<kInputBlockSize> input_{kConsoleRules};
  OwnedOutputFile<> output_;
  bool broken_ = false;       // writing to it failed: write no more
  bool is_terminal_ = false;  // show each record as it is made
  bool line_pending_ = false;
  bool record_open_ = false;
};

}  // namespace unitsplit
