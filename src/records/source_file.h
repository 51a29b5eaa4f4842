// The source file, read one line at a time by the reading rule of the run:
// records cut to 128 columns (the card rules), or whole lines (the modern
// rules). Both readers take their bytes from one block input.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/block_input.h"
#include "records/byte_source.h"
#include "records/field.h"
#include "records/file_name.h"
#include "records/file_system.h"
#include "records/output_file.h"
#include "records/record_reader.h"
#include "records/whole_line_reader.h"

namespace unitsplit {

enum class LineRule {
  Cards,  // at most 128 columns; text past them or after a stray CR is lost
  Whole,  // every byte of a line with its line end, up to 1 MiB of text
};

class SourceFile {
 public:
  explicit SourceFile(FileSystem& fs) : fs_(fs) {}
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Opens the file for reading only, or ends the run. A directory is refused
  // here, before anything is written.
  void open(std::string_view name, LineRule rule);
  // The next line, valid until the next read; 128 bytes can be read from
  // its start. With the card rules it is the line's text without its line
  // end, at most 128 characters, and the columns past its end count as
  // blank; with the whole-line rule it is every byte of the line, its line
  // end (LF, CR LF, or none on a last line) included. False at the end of
  // input; a failure ends the run.
  bool read_line(std::string_view& text) {
    if (rule_ == LineRule::Cards) [[likely]] {
      RecordInPlace record;
      if (cards_.read_in_place(record)) [[likely]] {
        count_line(record.lost);
        text = record.text;
        return true;
      }
    }
    return read_line_by_rule(text);
  }
  // With the card rules, the lines that follow go to `out` as unit lines
  // (RecordReader::copy_records) until `stop(text)`, which keeps the rule
  // of `look`, takes one, which is left for read_line, as is any line that
  // loses text or does not lie whole in the block. Answers how many went;
  // none with the whole-line rule. `copier` is the copy's form.
  std::size_t copy_lines(OutputFile& out, StopTest stop, StopLook look, RecordCopier copier = best_copier()) {
    if (rule_ != LineRule::Cards) return 0;
    const std::size_t copied = cards_.copy_records(out, stop, look, copier);
    lines_read_ += static_cast<std::int64_t>(copied);
    return copied;
  }
  // With the whole-line rule, the bytes read and not yet taken, which start
  // a line and may end inside one; 128 bytes more can be read past them.
  // Empty with the card rules.
  std::string_view untaken() const {
    if (rule_ != LineRule::Whole) return {};
    return {block_.next(), block_.left()};
  }
  // The next block read holds at most `bytes` bytes, the ones after it
  // block_size() again (BlockInput::limit_next_read): a reader that wants
  // the blocks to end at a given place of the source says so. The blocks end
  // where it wants them only when they are read whole (reads_whole_blocks).
  void limit_next_read(std::size_t bytes) { block_.limit_next_read(bytes); }
  bool reads_whole_blocks() const { return block_.last_read_whole(); }
  static constexpr std::size_t block_size() { return kBlockSize; }
  // Takes the first `bytes` bytes of untaken(), `lines` whole lines, as
  // that many read_line would.
  void take_whole_lines(std::size_t bytes, std::int64_t lines) {
    block_.take(bytes);
    lines_read_ += lines;
  }
  // Read only: nothing of ours can be lost in closing it.
  void close();

  // Lines that lost text to the reading rule (past column 128, or after a
  // CR that does not end the line), and the number of the first of them.
  std::int64_t lines_cut() const { return lines_cut_; }
  std::int64_t first_line_cut() const { return first_line_cut_; }

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Whether `st`, what a stat of some name told, is this open file: the
  // same device and inode as when it was opened.
  bool is_this_file(const struct stat& st) const { return is_open() && st.st_dev == dev_ && st.st_ino == ino_; }
  const FileName& name() const { return name_; }

 private:
  static constexpr std::size_t kBlockSize = 256 * 1024;
  // A line that lies whole in the block is never too long to take.
  static_assert(kBlockSize <= WholeLineReader::kLongestLine);

  bool read_line_by_rule(std::string_view& text);
  void count_line(bool lost_text) {
    lines_read_ += 1;
    if (lost_text) [[unlikely]] {
      if (lines_cut_ == 0) first_line_cut_ = lines_read_;
      lines_cut_ += 1;
    }
  }

  FileSystem& fs_;
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  FileName name_;
  LineRule rule_ = LineRule::Cards;
  DescriptorSource bytes_;
  OwnedBlockInput<kBlockSize> block_;
  RecordReader cards_{block_, kSourceRules};
  WholeLineReader whole_{block_};
  // A card that does not lie whole in the block is read into this field.
  SourceLine line_;
  std::int64_t lines_read_ = 0;
  std::int64_t lines_cut_ = 0;
  std::int64_t first_line_cut_ = 0;
};

}  // namespace unitsplit
