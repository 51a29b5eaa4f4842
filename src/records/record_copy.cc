#include "records/record_copy.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "records/block_input.h"
#include "records/field.h"

namespace unitsplit {

namespace {

// The buffer's room is looked at once for this many chunks.
constexpr std::size_t kWindowChunks = 64;

class Copy {
 public:
  // Records longer than this lose text: they are left to the reader.
  static constexpr std::size_t kMaxText = kSourceLineWidth;

  explicit Copy(const CopyRequest& request)
      : begin_(request.begin),
        line_(request.begin),
        from_(request.begin),
        out_(*request.out),
        stop_(request.stop),
        to_(out_.cursor()),
        limit_(out_.limit()),
        spare_end_(out_.spare_end()) {}

  // How many of the `chunks` chunks at `base`, where the copy has got to,
  // the file's buffer and its spare take now (the buffer written out first
  // when the records taken fill it): 0 when the copy ends here, before the
  // record going on, which is too long to be copied wherever it ends.
  std::size_t fit(const char* base, std::size_t chunks) {
    if (static_cast<std::size_t>(base - line_) > kLongLine) return 0;
    if (to_ + (line_ - from_) >= limit_) flush_full(base);
    const auto room = static_cast<std::size_t>(spare_end_ - (to_ + (base - from_)));
    return room < kSlack + kChunkRoom ? 0 : std::min(chunks, (room - kSlack) / kChunkRoom);
  }

  // The records that end in the chunk at `chunk`, whose bytes are scanned
  // at `scanned` (the same, or a copy) and whose masks are m[0] (those of
  // the chunk before, m[-1]), after those taken so far. False at the first
  // record left to the reader, which stays untaken.
  template <class Form>
  bool take_chunk(const char* chunk, const char* scanned, const LineMasks* m) {
    const std::uint64_t lf = m->lf;
    const std::uint64_t todo = m->todo;
    LineMaskForm<Form>::move(to_ + (chunk - from_), chunk);
    if (((todo & ~lf) != 0) | asked_ | (lf == 0)) [[unlikely]]
      return take_asked<Form>(chunk, scanned, m);
    // No record here is asked about: each that ends in a marked LF changes.
    mend_all<Form>(chunk, m, todo);
    line_ = after_last(chunk, lf);
    count_ += static_cast<std::size_t>(std::popcount(lf));
    return true;
  }

  // Counts the bytes in the file's buffer up to the first record not
  // taken.
  CopyResult finish() {
    if (to_ + (line_ - from_) > limit_) flush_full(line_);
    out_.advance_to(to_ + (line_ - from_));
    return {line_, count_};
  }

 private:
  // The buffer's bytes a chunk may come to: each byte and a CR for each LF.
  static constexpr std::size_t kChunkRoom = 2 * kScanChunk;
  // Moves reach 64 bytes past where the copy has got to, and a CR LF.
  static constexpr std::size_t kSlack = kScanChunk + 2;
  // A record this far from its start, still without LF, is too long.
  static constexpr std::size_t kLongLine = 2 * kMaxText;

  // The byte after the last of `bits` in the chunk at `chunk`.
  static const char* after_last(const char* chunk, std::uint64_t bits) {
    return chunk + kScanChunk - static_cast<std::size_t>(std::countl_zero(bits));
  }

  // The records of a chunk that holds marks, or that a record asked about
  // runs into or through. The LFs of the records asked about: a record's
  // marks, added to the bits of its bytes that are no LF, carry into its
  // LF, or out of the chunk while it goes on (as does a record that runs
  // through the chunk); the same for the marks that follow a CR.
  template <class Form>
  bool take_asked(const char* chunk, const char* scanned, const LineMasks* m) {
    const std::uint64_t lf = m->lf;
    const std::uint64_t todo = m->todo;
    const std::uint64_t asked = lines_marked(lf, todo & ~lf, asked_);
    const std::uint64_t cut = lines_marked(lf, LineMaskForm<Form>::stray(scanned), stray_);
    if (lf == 0) asked_ = true;  // the record may be too long
    const std::uint64_t stop = first_stop(chunk, lf, asked, cut);
    // A record asked about may need no change: it comes out as it was.
    mend_all<Form>(chunk, m, ((todo & lf) | asked) & (stop - 1));
    if (stop != 0) [[unlikely]] {
      line_ = line_start(chunk, lf, stop);
      count_ += static_cast<std::size_t>(std::popcount(lf & (stop - 1)));
      return false;
    }
    if (lf != 0) line_ = after_last(chunk, lf);
    count_ += static_cast<std::size_t>(std::popcount(lf));
    return true;
  }

  // The LFs of the chunk whose records hold one of `marks`. `going_on`:
  // the record going on into the chunk holds one; then, the record going
  // on past it.
  static std::uint64_t lines_marked(std::uint64_t lf, std::uint64_t marks, bool& going_on) {
    std::uint64_t sum = 0;
    const bool marks_out = __builtin_add_overflow(~lf, marks, &sum);
    const bool carry_out = __builtin_add_overflow(sum, std::uint64_t{going_on}, &sum);
    going_on = marks_out || carry_out;
    return sum & lf;
  }

  // Each record that ends in one of the LFs `lines` of the chunk, as its
  // unit line.
  template <class Form>
  void mend_all(const char* chunk, const LineMasks* m, std::uint64_t lines) {
    for (; lines != 0; lines &= lines - 1) mend<Form>(chunk, m, lines & (0 - lines));
  }

  // The record that ends at the LF `lf_bit` (one bit) of the chunk at
  // `chunk`, whose masks are m[0], as its unit line: its text ends after
  // the last byte kept before its LF, in the chunk or the one before (or,
  // rarely, further back), then CR LF; the bytes after it follow.
  template <class Form>
  void mend(const char* chunk, const LineMasks* m, std::uint64_t lf_bit) {
    const std::uint64_t kept = m->kept & (lf_bit - 1);
    const std::uint64_t kept_before_chunk = m[-1].kept;
    const char* text_end = after_last(chunk, kept);
    if (kept == 0) [[unlikely]] {
      text_end = kept_before_chunk != 0 ? chunk - std::countl_zero(kept_before_chunk) : kept_before(begin_, chunk);
    }
    char* const end = to_ + (text_end - from_);
    constexpr char kLineEnd[2] = {kCr, kLf};
    std::memcpy(end, kLineEnd, sizeof kLineEnd);
    to_ = end + 2;
    from_ = chunk + std::countr_zero(lf_bit) + 1;
    LineMaskForm<Form>::move(to_, from_);
  }

  // The start of the record that ends at the LF `lf_bit` (one bit) of the
  // chunk at `chunk`.
  const char* line_start(const char* chunk, std::uint64_t lf, std::uint64_t lf_bit) const {
    const std::uint64_t before = lf & (lf_bit - 1);
    return before != 0 ? after_last(chunk, before) : line_;
  }

  // The records taken fill the buffer: it is written out whole, and what
  // lies past it, up to where the bytes from `base` on go, starts it again.
  void flush_full(const char* base) {
    char* const line_at = to_ + (line_ - from_);
    to_ = flush_full(out_, static_cast<std::size_t>(to_ + (base - from_) - limit_)) + (line_at - limit_);
    from_ = line_;
  }
  // Apart, so that the copy's own state need not leave the registers.
  [[gnu::noinline]] static char* flush_full(OutputFile& out, std::size_t over) {
    out.flush_full(over);
    return out.cursor();
  }

  // After the last byte neither blank nor CR before `at`: the LF that ends
  // the record before is one, or the copy began there.
  [[gnu::noinline]] static const char* kept_before(const char* begin, const char* at) {
    while (at != begin && (at[-1] == ' ' || at[-1] == kCr)) --at;
    return at;
  }

  // The first of the `asked` LFs (one bit) whose record stops the copy:
  // one that loses text, past 128 bytes or after a CR not before its line
  // end (its LF among `cut`), or that the stop test takes; 0 when none does.
  std::uint64_t first_stop(const char* chunk, std::uint64_t lf, std::uint64_t asked, std::uint64_t cut) const {
    for (; asked != 0; asked &= asked - 1) {
      const std::uint64_t lf_bit = asked & (0 - asked);
      const char* const start = line_start(chunk, lf, lf_bit);
      const char* const end = chunk + std::countr_zero(lf_bit);
      std::size_t text = static_cast<std::size_t>(end - start);
      if (text > 0 && end[-1] == kCr) text -= 1;
      if ((cut & lf_bit) != 0 || text > kMaxText || stop_(std::string_view(start, text))) return lf_bit;
    }
    return 0;
  }

  const char* const begin_;
  const char* line_;  // the start of the record going on
  // The bytes from here on go to the buffer from to_ on, until a record
  // that changes.
  const char* from_;
  OutputFile& out_;
  StopTest stop_;
  char* to_;
  char* const limit_;
  char* const spare_end_;
  std::size_t count_ = 0;
  bool asked_ = false;  // the record going on is asked about at its LF
  bool stray_ = false;  // the record going on holds a CR not before its LF
};

// The request is read into locals first: the moves into the buffer might
// otherwise change it, as far as the compiler knows. Each window of chunks
// is scanned first, in a loop free of branches, and then taken. `Also`:
// whether the look has a word to look for.
template <class Form, bool Also>
CopyResult copy_with(const CopyRequest& request) {
  Copy copy(request);
  const StopLook look = request.look;
  const char* const begin = request.begin;
  const char* const end = request.end;
  // The pass reads bytes before the first it scans, which are not the
  // copy's: the first chunk is scanned from a copy after LFs, as the
  // record before it ended. (The bytes it reads past a chunk can be read
  // past `end`.)
  char head[kScanBack + kScanChunk + kScanAhead];
  std::memset(head, kLf, kScanBack);
  if (end - begin >= static_cast<std::ptrdiff_t>(kScanChunk)) {
    std::memcpy(head + kScanBack, begin, kScanChunk + kScanAhead);
  }
  // Each window's masks, after those of the chunk before it: at first, of
  // an LF before the first record.
  LineMasks masks[kWindowChunks + 1];
  masks[0] = {std::uint64_t{1} << 63, 0, std::uint64_t{1} << 63};
  LineMasks* const window = masks + 1;
  for (const char* base = begin; end - base >= static_cast<std::ptrdiff_t>(kScanChunk);) {
    const std::size_t whole = static_cast<std::size_t>(end - base) / kScanChunk;
    const std::size_t chunks = copy.fit(base, std::min(kWindowChunks, whole));
    if (chunks == 0) break;
    const char* const first = base == begin ? head + kScanBack : base;
    window[0] = line_masks<Form, Also>(first, look);
    for (std::size_t c = 1; c < chunks; ++c) window[c] = line_masks<Form, Also>(base + c * kScanChunk, look);
    for (std::size_t c = 0; c < chunks; ++c, base += kScanChunk) {
      if (!copy.take_chunk<Form>(base, c == 0 ? first : base, window + c)) return copy.finish();
    }
    masks[0] = window[chunks - 1];
  }
  return copy.finish();
}

// The copy as a pass of the vector module, which makes it in each form; a
// look without a word costs nothing for it.
template <class Form>
struct CopyPass {
  static CopyResult run(const CopyRequest& request) {
    return request.look.also != 0 ? copy_with<Form, true>(request) : copy_with<Form, false>(request);
  }
};

}  // namespace

RecordCopier copier_in(VectorForm form) { return PassForms<CopyPass>::in(form); }

RecordCopier best_copier() { return PassForms<CopyPass>::fastest(); }

}  // namespace unitsplit
