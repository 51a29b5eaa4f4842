// The copy of a unit's records from the reader's block to its file, in
// bulk: the records come by their LFs, a chunk of 64 bytes at a time, and
// each goes as the unit line write_line_from would make of it (its text
// without trailing blanks, then CR LF). A run of records that end in CR LF
// and have no trailing blanks is its own unit lines, and is moved in one
// piece when a record that needs a change, or the end, follows it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/block_input.h"
#include "records/field.h"
#include "records/output_file.h"

namespace unitsplit {

template <class Stop>
class RecordCopy {
 public:
  // Records longer than this lose text: they are left to the reader.
  static constexpr std::size_t kMaxText = 128;

  // Starts at `begin`, the first byte of a record, writing into `out`,
  // until `stop(text)` takes a record.
  RecordCopy(const char* begin, OutputFile& out, Stop stop)
      : line_(begin), run_(begin), out_(out), stop_(stop), to_(out.cursor()), limit_(out.limit()) {}

  // The records that end at the LFs of `lf`, the bit mask of a chunk that
  // starts at `base` and continues the records taken so far. False at the
  // first record left to the reader, which stays untaken.
  bool take_chunk(const char* base, std::uint64_t lf) {
    for (; lf != 0; lf &= lf - 1) {
      if (!take(base + std::countr_zero(lf))) [[unlikely]]
        return false;
      ++count_;
    }
    return true;
  }

  // The same where a CR that does not end a record stands in the chunk
  // (`stray`, bit for bit) or before it (`stray_before`): the record that
  // holds one is left to the reader.
  bool take_chunk_with_stray_cr(const char* base, std::uint64_t lf, std::uint64_t stray, bool& stray_before) {
    for (; lf != 0; lf &= lf - 1) {
      const std::uint64_t through = lf ^ (lf - 1);  // the bits up to this LF
      if (stray_before || (stray & through) != 0) return false;
      stray &= ~through;
      if (!take(base + std::countr_zero(lf))) return false;
      ++count_;
    }
    stray_before = stray_before || stray != 0;
    return true;
  }

  // Moves the run still pending to the file's buffer; answers where the
  // next record, the first not taken, starts.
  const char* finish() {
    out_.advance_to(to_);
    out_.write_bytes(std::string_view(run_, static_cast<std::size_t>(line_ - run_)));
    return line_;
  }
  std::size_t count() const { return count_; }

 private:
  // A record a unit line takes in 64-byte pieces, and CR LF.
  static constexpr std::size_t kLineRoom = 2 * 64 + 2;

  bool take(const char* lf_at) {
    std::size_t text = static_cast<std::size_t>(lf_at - line_);
    const bool cr_lf = text > 0 && lf_at[-1] == kCr;
    text -= cr_lf;
    if (text > kMaxText || stop_(std::string_view(line_, text))) [[unlikely]]
      return false;
    const bool blank_end = text > 0 && line_[text - 1] == ' ';
    if (!cr_lf || blank_end) {
      write_changed(blank_end ? trimmed_length(std::string_view(line_, text - 1)) : text);
      run_ = lf_at + 1;
    }
    line_ = lf_at + 1;
    return true;
  }

  // The run before the record at line_, then its first `kept` bytes and
  // CR LF. 128 bytes can be read from a record in the block.
  void write_changed(std::size_t kept) {
    const std::size_t same = static_cast<std::size_t>(line_ - run_);
    if (static_cast<std::size_t>(limit_ - to_) < same + kLineRoom) [[unlikely]] {
      out_.advance_to(to_);
      out_.write_bytes(std::string_view(run_, same));
      out_.write_line_from(line_, kept);
      to_ = out_.cursor();
      limit_ = out_.limit();
      return;
    }
    if (same != 0) {
      std::memcpy(to_, run_, same);
      to_ += same;
    }
    std::memcpy(to_, line_, 64);
    if (kept > 64) std::memcpy(to_ + 64, line_ + 64, 64);
    std::memcpy(to_ + kept, "\r\n", 2);
    to_ += kept + 2;
  }

  const char* line_;  // the start of the next record
  const char* run_;   // records copied unchanged but not yet moved start here
  OutputFile& out_;
  Stop stop_;
  char* to_;  // where the next byte goes in the file's buffer
  char* limit_;
  std::size_t count_ = 0;
};

}  // namespace unitsplit
