// The copy of a unit's records from the reader's block to its file, in
// bulk: each record goes as the unit line write_line_from would make of it
// (its text without trailing blanks, then CR LF). The masks of the vector
// pass (line_scan.h) mark the few records that need a look of their own:
// an LF without its CR, a blank before the line end, the bytes the stop
// test looks at first, a CR that ends nothing; and a record that may be
// too long runs through a chunk without LF. Every other record is its own
// unit line and costs nothing: a run of them is moved in one piece when a
// record that changes, or the end, follows it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/block_input.h"
#include "records/field.h"
#include "records/line_scan.h"
#include "records/output_file.h"

namespace unitsplit {

template <class Stop>
class RecordCopy {
 public:
  // Records longer than this lose text: they are left to the reader.
  static constexpr std::size_t kMaxText = 128;

  // Starts at `begin`, the first byte of a record, writing into `out`,
  // until `stop(text)` takes a record; `stop` keeps the rule of `look`.
  RecordCopy(const char* begin, OutputFile& out, Stop stop, StopLook look)
      : begin_(begin),
        line_(begin),
        run_(begin),
        window_line_(begin),
        out_(out),
        stop_(stop),
        column_(look.column),
        to_(out.cursor()),
        limit_(out.limit()) {}

  // The records that end in the `chunks` chunks at `base`, which continue
  // the records taken so far; `masks` are theirs, with `lfs` LFs in all.
  // False at the first record left to the reader, which stays untaken: one
  // the stop test takes, that loses text, or that holds a CR not before LF.
  bool take_window(const char* base, const LineMasks* masks, std::size_t chunks, std::size_t lfs) {
    base_ = base;
    masks_ = masks;
    window_line_ = line_;
    for (std::size_t c = 0; c < chunks; ++c) {
      if (!take_chunk(c)) [[unlikely]] {
        count_ += lfs_before(line_, chunks);
        return false;
      }
    }
    count_ += lfs;
    line_ = line_start(chunks - 1, masks[chunks - 1].lf);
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

  static std::uint64_t below(unsigned bit) { return (std::uint64_t{1} << bit) - 1; }
  static std::uint64_t through(unsigned bit) { return bit == 63 ? ~std::uint64_t{0} : below(bit + 1); }

  bool take_chunk(std::size_t c) {
    const LineMasks& m = masks_[c];
    std::uint64_t marks = m.mark;
    if (m.other != 0) [[unlikely]]
      marks |= m.other & label_columns(m.lf);
    before_lf_ = m.lf;
    if ((marks == 0) & (m.lf != 0) & !ask_first_) [[likely]]
      return true;
    return take_marked(c, m.lf, marks);
  }

  // The columns before the stop test's letter, bit for bit: a byte there
  // has an LF at most column_ - 1 bytes before it, in this chunk or in
  // the one before (before_lf_, still its LFs).
  std::uint64_t label_columns(std::uint64_t lf) const {
    std::uint64_t columns = 0;
    for (unsigned k = 1; k < column_; ++k) columns |= lf << k | before_lf_ >> (64 - k);
    return columns;
  }

  // The records of chunk c that hold a mark, in order. A record whose LF
  // is its only mark changes (its CR is added or its trailing blanks go)
  // and is no concern of the stop test. A stray CR stops the copy before
  // its record. Any other mark has the record that holds it looked at
  // whole at its LF, which may come in a later chunk; so has a record that
  // runs through a whole chunk, which may be too long.
  bool take_marked(std::size_t c, std::uint64_t lf, std::uint64_t marks) {
    const char* const base = base_ + c * kScanChunk;
    std::uint64_t ask = 0;
    if (ask_first_ && lf != 0) {
      ask = lf & -lf;
      marks |= ask;
      ask_first_ = false;
    }
    if (lf == 0) ask_first_ = true;
    while (marks != 0) {
      const auto at = static_cast<unsigned>(std::countr_zero(marks));
      const char* const byte = base + at;
      if (*byte == kLf && ((ask >> at) & 1) == 0) {
        line_ = line_start(c, lf & below(at));
        change(byte);
        marks &= marks - 1;
        continue;
      }
      if (*byte != kLf && holds_stray_cr(base, marks & -marks)) {
        line_ = line_start(c, lf & below(at));
        return false;
      }
      const std::uint64_t ahead = lf & ~below(at);
      if (ahead == 0) {
        ask_first_ = true;
        marks &= marks - 1;
        continue;
      }
      const auto end = static_cast<unsigned>(std::countr_zero(ahead));
      line_ = line_start(c, lf & below(end));
      if (holds_stray_cr(base, marks & below(end)) || !take(base + end)) return false;
      marks &= ~through(end);
    }
    return true;
  }

  // Whether a CR that is not before an LF stands before one of the marked
  // bytes of the chunk at `base`.
  bool holds_stray_cr(const char* base, std::uint64_t marks) const {
    for (; marks != 0; marks &= marks - 1) {
      const char* const byte = base + std::countr_zero(marks);
      if (byte != begin_ && byte[-1] == kCr) return true;
    }
    return false;
  }

  // The start of a record: after the last of `lfs` in chunk c, or of the
  // LFs of the chunks before it in the window, or where the window began.
  const char* line_start(std::size_t c, std::uint64_t lfs) const {
    for (;;) {
      if (lfs != 0) return base_ + c * kScanChunk + kScanChunk - static_cast<std::size_t>(std::countl_zero(lfs));
      if (c == 0) return window_line_;
      lfs = masks_[--c].lf;
    }
  }

  // The LFs of the window before `at`.
  std::size_t lfs_before(const char* at, std::size_t chunks) const {
    std::size_t n = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
      const char* const base = base_ + c * kScanChunk;
      if (at <= base) break;
      const auto reach = static_cast<std::size_t>(at - base);
      std::uint64_t lf = masks_[c].lf;
      if (reach < kScanChunk) lf &= below(static_cast<unsigned>(reach));
      n += static_cast<std::size_t>(std::popcount(lf));
    }
    return n;
  }

  // The record at line_ that ends at `lf_at`, looked at whole: the stop
  // test, the length, the line end and trailing blanks.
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

  // The record at line_ that ends at `lf_at`, which is no more than 126
  // bytes long, no concern of the stop test and written changed.
  void change(const char* lf_at) {
    std::size_t text = static_cast<std::size_t>(lf_at - line_);
    text -= text > 0 && lf_at[-1] == kCr;
    const bool blank_end = text > 0 && line_[text - 1] == ' ';
    write_changed(blank_end ? trimmed_length(std::string_view(line_, text - 1)) : text);
    run_ = line_ = lf_at + 1;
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

  const char* const begin_;
  const char* line_;         // the start of the next record
  const char* run_;          // records copied unchanged but not yet moved start here
  const char* window_line_;  // line_ when the window began
  const char* base_ = nullptr;
  const LineMasks* masks_ = nullptr;
  // The LFs of the chunk before: at the start, the LF that ended the record
  // before.
  std::uint64_t before_lf_ = std::uint64_t{1} << 63;
  bool ask_first_ = false;  // the record going on asks the stop test at its LF
  OutputFile& out_;
  Stop stop_;
  unsigned column_;
  char* to_;  // where the next byte goes in the file's buffer
  char* limit_;
  std::size_t count_ = 0;
};

}  // namespace unitsplit
