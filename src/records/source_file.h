// The source file, read one record at a time into a SourceLine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/byte_source.h"
#include "records/field.h"
#include "records/file_name.h"
#include "records/file_system.h"
#include "records/record_reader.h"

namespace unitsplit {

class SourceFile {
 public:
  explicit SourceFile(FileSystem& fs) : fs_(fs) {}
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Opens the file for reading only, or ends the run. A directory is refused
  // here, before anything is written.
  void open(std::string_view name);
  // False at the end of input; `line` is then left exactly as it was.
  bool read_line(SourceLine& line);
  // The next line when it lies whole in the block read last, looked at in
  // place: its text is what read_line would store, without the blank fill.
  // False when it does not; read_line then takes it. Counted alike.
  bool read_line_in_place(RecordInPlace& line) {
    if (!reader_.read_in_place(line)) return false;
    count_line(line.lost);
    return true;
  }
  // Read only: nothing of ours can be lost in closing it.
  void close();

  // Lines that lost text to the reading rule (past column 128, or after a
  // CR that does not end the line), and the number of the first of them.
  std::int64_t lines_cut() const { return lines_cut_; }
  std::int64_t first_line_cut() const { return first_line_cut_; }

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const FileName& name() const { return name_; }

 private:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  void count_line(bool lost_text) {
    lines_read_ += 1;
    if (lost_text) [[unlikely]] {
      if (lines_cut_ == 0) first_line_cut_ = lines_read_;
      lines_cut_ += 1;
    }
  }

  FileSystem& fs_;
  int fd_ = -1;
  FileName name_;
  DescriptorSource bytes_;
  BlockRecordReader<kBlockSize> reader_{kSourceRules};
  std::int64_t lines_read_ = 0;
  std::int64_t lines_cut_ = 0;
  std::int64_t first_line_cut_ = 0;
};

}  // namespace unitsplit
