// Every byte unitsplit reads or writes passes through TextRecords: source
// records, the typed file name, unit files and LIB.CMD, console records, the
// existence test, and the two ways a run ends (the stop routine and an
// input or output failure). No operation returns a failure to its caller.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "records/field.h"
#include "records/file_name.h"
#include "records/file_system.h"
#include "records/messages.h"
#include "records/output_file.h"
#include "records/record_reader.h"

namespace unitsplit {

// Thrown when the run ends; caught only where the run began.
struct RunEnd {
  int status;
};

enum class Operation { Open, Read, Write, Close };

struct ConsoleDescriptors {
  int input = 0;
  int output = 1;
  int error = 2;
};

constexpr std::size_t kConsoleWidth = 40;
using ConsoleLine = Field<kConsoleWidth>;

class TextRecords {
 public:
  explicit TextRecords(FileSystem& fs, ConsoleDescriptors console = {});
  TextRecords(const TextRecords&) = delete;
  TextRecords& operator=(const TextRecords&) = delete;

  // The source file.
  void open_for_reading(std::string_view name);
  // False at the end of input; `line` is then left exactly as it was.
  bool read_source_line(SourceLine& line);

  // Existence of a name: a file, directory or link; a file open in this run;
  // or a device name (CON, PRN, LPT1, ... before the last point).
  bool file_exists(std::string_view name);

  // Opens or creates a file to be replaced: its old text is cut away at the
  // first write. The source file itself is never opened so.
  void open_for_writing(OutputFile& file, std::string_view name);
  // Creates a file that did not exist. False when the name is taken, by a
  // file or a link that may have appeared since the existence test. A name
  // that would leave the working directory is refused.
  bool create_new_file(OutputFile& file, std::string_view name);
  void write_text(OutputFile& file, std::string_view text);
  void end_line(OutputFile& file);
  // write_text and end_line in one step, for the millions of unit lines.
  void write_record(OutputFile& file, std::string_view text);
  void close_file(OutputFile& file);

  // The console.
  void console_record(std::string_view record, bool leave_open);
  // A message of the catalogue, left open when it is made to be.
  void show(const Record& message) { console_record(message.view(), message.leave_open); }
  void read_console_line(ConsoleLine& line);
  bool line_pending() const { return line_pending_; }
  bool record_open() const { return record_open_; }

  // Ends the run with status 0: no text shows "Stop - Program terminated.".
  [[noreturn]] void stop_run(std::optional<std::string_view> text);
  // Ends the run with status 1 after telling the error output what failed.
  [[noreturn]] void fail(Operation operation, std::string_view name, std::string_view reason);
  [[noreturn]] void fail(Operation operation, std::string_view name, int error);

 private:
  static constexpr std::size_t kSourceBlockSize = 256 * 1024;
  static constexpr std::size_t kConsoleBlockSize = 4 * 1024;
  static constexpr std::size_t kMaxOpenFiles = 4;

  void register_open(OutputFile& file);
  void unregister(OutputFile& file);
  bool is_open_name(std::string_view name) const;
  bool is_source(int fd);
  void cut_if_pending(OutputFile& file);
  void append(OutputFile& file, std::string_view text);
  // Writes the buffered text out; false with `error` set on a failure.
  bool flush(OutputFile& file, int& error);
  void flush_or_fail(OutputFile& file);
  void close_all_files();
  void write_console(std::string_view bytes);
  void write_error_output(std::string_view bytes);

  FileSystem& fs_;
  ConsoleDescriptors console_;

  int source_fd_ = -1;
  FileName source_name_;
  BlockRecordReader<kSourceBlockSize> source_reader_{true};
  BlockRecordReader<kConsoleBlockSize> console_reader_{false};

  OutputFile console_output_;
  bool console_broken_ = false;  // writing to it failed: write no more
  bool console_is_terminal_ = false;  // show each record as it is made
  bool line_pending_ = false;
  bool record_open_ = false;
  bool failing_ = false;

  std::array<OutputFile*, kMaxOpenFiles> open_files_{};
};

}  // namespace unitsplit
