// Splits a byte stream into text records: a record runs up to and including
// LF (or to the end of the stream); its text is what stands before its first
// CR, cut or blank-filled to the width of the field it fills. Every other
// byte, TAB, NUL and bytes above 127 included, is text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "records/file_system.h"

namespace unitsplit {

enum class ReadResult { Line, EndOfInput, Failure };

class RecordReader {
 public:
  // `block` is the reader's own buffer, filled one large read at a time.
  // With `drop_final_run`, an unbroken run of bytes 26 (Ctrl-Z) and 0 (NUL)
  // that reaches the very end of the stream is no text: DOS editors pad
  // files so. It is found by looking ahead, never by seeking, so that a
  // pipe behaves as a file.
  RecordReader(char* block, std::size_t block_size, bool drop_final_run);

  void attach(FileSystem* fs, int fd);

  // Fills field[0, width) from the next record. At the end of input, and on
  // a failure, nothing is stored (error() then holds the errno).
  ReadResult read(char* field, std::size_t width);

  int error() const { return error_; }
  // The last byte of the text of the record just read (past the width too),
  // or -1 when that text was empty. Kept by readers that keep padding as
  // text, the console's.
  int last_text_byte() const { return last_text_byte_; }

 private:
  struct Record;
  bool refill();
  void append(Record& record, const char* bytes, std::size_t size);
  void take_pending(Record& record);
  void hold_pending(const char* bytes, std::size_t size);

  FileSystem* fs_ = nullptr;
  int fd_ = -1;
  char* block_;
  std::size_t block_size_;
  bool drop_final_run_;
  // Only a typed line needs its last byte (a Ctrl-Z there ends the input);
  // a source line is not searched past its width.
  bool track_last_byte_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool at_eof_ = false;
  int error_ = 0;
  int last_text_byte_ = -1;

  // Ctrl-Z and NUL bytes at the end of the data seen so far: text only if
  // something other than such a byte follows them. Only the first few can
  // ever reach a field, so only those are kept.
  static constexpr std::size_t kMaxWidth = 128;
  std::array<char, kMaxWidth> pending_{};
  std::uint64_t pending_count_ = 0;
};

template <std::size_t BlockSize>
struct ReaderBlock {
  std::array<char, BlockSize> block;
};

// A reader with its block inside it. The block is a base, so that it exists
// before the reader that points into it.
template <std::size_t BlockSize>
class BlockRecordReader : private ReaderBlock<BlockSize>, public RecordReader {
 public:
  explicit BlockRecordReader(bool drop_final_run)
      : RecordReader(this->block.data(), BlockSize, drop_final_run) {}
};

}  // namespace unitsplit
