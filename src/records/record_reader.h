// Splits a byte stream into text records: a record runs up to and including
// LF (or to the end of the stream); its text is what stands before its first
// CR, cut or blank-filled to the width of the field it fills. Every other
// byte, TAB, NUL and bytes above 127 included, is text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/block_input.h"
#include "records/byte_source.h"
#include "records/field.h"
#include "records/line_ends.h"
#include "records/output_file.h"
#include "records/record_copy.h"

namespace unitsplit {

enum class ReadResult { Line, EndOfInput, Failure };

// A record looked at where it lies in the reader's block, instead of copied
// into a field: valid until the next read.
struct RecordInPlace {
  // What read() would store of it, without the blank fill: the bytes before
  // its first CR, at most 128 of them.
  std::string_view text;
  // All its bytes, its LF included.
  std::string_view bytes;
  // Whether it had text that a field of 128 could not take (lost_text()).
  bool lost;
};

// The two ways the system reads text, which differ in two respects.
struct ReaderRules {
  // The padding that ends a source is no text (is_padding).
  bool drop_final_padding;
  // Keep the last byte of each record's text, even past the width: a typed
  // line that ends in Ctrl-Z is the console's end of input.
  bool track_last_byte;
};

constexpr ReaderRules kSourceRules{.drop_final_padding = true, .track_last_byte = false};
constexpr ReaderRules kConsoleRules{.drop_final_padding = false, .track_last_byte = true};

class RecordReader {
 public:
  // Reads its bytes through `input`, which it shares with no other reader
  // while it reads.
  RecordReader(BlockInput& input, ReaderRules rules) : input_(input), rules_(rules) {}
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Starts reading `source` from its beginning.
  void attach(ByteSource* source);

  // Fills field[0, width) from the next record. At the end of input, and on
  // a failure, nothing is stored (error() then holds the errno).
  ReadResult read(char* field, std::size_t width);

  // The next record when it lies whole in the block, with its LF: taken as
  // read() would take it into a field of 128, but left in place. False when
  // it does not (it runs past the block, or the input ends): read() then
  // takes it, reading on. Meant for the source rules, where it answers
  // exactly as read(): padding at the very end never precedes an LF.
  bool read_in_place(RecordInPlace& record);

  // Copies the records that lie whole in the block to `out` as the lines of
  // a unit file, each as write_line_from(its text without trailing blanks)
  // would, for as long as `stop(text)` is false; `stop` is asked only of
  // the records that `look` lets it take. Stops before the first record
  // that would lose text, that `stop` takes, or that does not end in the
  // whole chunks of 64 bytes the block holds: read_in_place and read() take
  // it then. Answers how many records went. The bytes go to the file's
  // buffer 64 at a time as they stand, and a record that changes (an LF
  // without CR, trailing blanks) is mended where it ends (record_copy.h);
  // `out` has the spare of an owned file, without which the copy takes no
  // more than fits before its buffer's end. Meant for the source rules,
  // where it takes records exactly as read_in_place.
  std::size_t copy_records(OutputFile& out, StopTest stop, StopLook look, RecordCopier copier = best_copier());

  int error() const { return input_.error(); }
  // Whether the record just read had text that its field could not take:
  // text past the width, or after a CR that does not end the record.
  bool lost_text() const { return lost_text_; }
  // The last byte of the text of the record just read (past the width too),
  // or -1 when that text was empty. Kept only with track_last_byte.
  int last_text_byte() const { return last_text_byte_; }

 private:
  struct FieldFill;
  void append(FieldFill& fill, const char* bytes, std::size_t size);
  void take_pending(FieldFill& fill);
  void hold_pending(const char* bytes, std::size_t size);

  BlockInput& input_;
  ReaderRules rules_;
  int last_text_byte_ = -1;
  bool lost_text_ = false;
  // The line ends of the untaken bytes of the block, while records are read
  // in place.
  LineEnds line_ends_;
  bool scanning_ = false;

  // Ctrl-Z and NUL bytes at the end of the data seen so far: text only if
  // something other than such a byte follows them. Only the first few can
  // ever reach a field, so only those are kept.
  static constexpr std::size_t kMaxWidth = 128;
  std::array<char, kMaxWidth> pending_{};
  std::uint64_t pending_count_ = 0;
};

template <std::size_t BlockSize>
struct ReaderInput {
  OwnedBlockInput<BlockSize> input;
};

// A reader with its block inside it. The block is a base, so that it exists
// before the reader that points into it.
template <std::size_t BlockSize>
class BlockRecordReader : private ReaderInput<BlockSize>, public RecordReader {
 public:
  explicit BlockRecordReader(ReaderRules rules) : RecordReader(this->input, rules) {}
};

}  // namespace unitsplit
