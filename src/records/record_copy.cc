#include "records/record_copy.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "records/block_input.h"
#include "records/line_forms.h"

namespace unitsplit {

namespace {

// The buffer's room is looked at once for this many chunks.
constexpr std::size_t kWindowChunks = 64;

class Copy {
 public:
  // Records longer than this lose text: they are left to the reader.
  static constexpr std::size_t kMaxText = 128;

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

  // The records that end in the chunk at `chunk`, whose masks are `lf` and
  // `todo` (line_scan.h), after those taken so far. False at the first
  // record left to the reader, which stays untaken.
  template <class Form>
  bool take_chunk(const char* chunk, std::uint64_t lf, std::uint64_t todo) {
    Form::move(to_ + (chunk - from_), chunk);
    if (asked_) todo |= lf & (0 - lf);  // the LF of a record asked about in a chunk before
    if (todo != 0) {
      const std::uint64_t kept = Form::kept(chunk);
      do {
        const auto at = static_cast<unsigned>(std::countr_zero(todo));
        const char* const byte = chunk + at;
        if (*byte == kLf) {
          if (asked_) [[unlikely]] {
            if (!take_asked(chunk, lf, at)) return stop_at(lf, at);
            asked_ = false;
          }
          change<Form>(chunk, kept, at);
        } else if (byte != begin_ && byte[-1] == kCr) [[unlikely]] {
          line_ = line_start(chunk, lf, at);  // a CR not before LF: text is lost after it
          return stop_at(lf, at);
        } else {
          // A byte the stop test looks at: the record is asked about at
          // its LF.
          asked_ = true;
          const std::uint64_t ahead = lf & ~below(at);
          todo |= ahead & (0 - ahead);
        }
        todo &= todo - 1;
      } while (todo != 0);
    }
    if (lf != 0) {
      line_ = after_last(chunk, lf);
    } else {
      asked_ = true;  // the record may be too long
    }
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

  static std::uint64_t below(unsigned bit) { return (std::uint64_t{1} << bit) - 1; }
  // The byte after the last of `bits` in the chunk at `chunk`.
  static const char* after_last(const char* chunk, std::uint64_t bits) {
    return chunk + kScanChunk - static_cast<std::size_t>(std::countl_zero(bits));
  }

  // The start of the record that holds bit `at` of the chunk at `chunk`.
  const char* line_start(const char* chunk, std::uint64_t lf, unsigned at) const {
    const std::uint64_t before = lf & below(at);
    return before != 0 ? after_last(chunk, before) : line_;
  }

  // The copy stops before the record at line_, which holds bit `at`.
  bool stop_at(std::uint64_t lf, unsigned at) {
    count_ += static_cast<std::size_t>(std::popcount(lf & below(at)));
    return false;
  }

  // The records taken fill the buffer: it is written out whole, and what
  // lies past it, up to where the bytes from `base` on go, starts it again.
  [[gnu::noinline]] void flush_full(const char* base) {
    char* const line_at = to_ + (line_ - from_);
    out_.flush_full(static_cast<std::size_t>(to_ + (base - from_) - limit_));
    to_ = out_.cursor() + (line_at - limit_);
    from_ = line_;
  }

  // The record that ends at the LF at bit `at` of the chunk at `chunk`, as
  // its unit line: its text ends after the last byte of `kept` before its
  // LF (or before the chunk), then CR LF; the bytes after it follow. A
  // record that needs no change comes out as it was.
  template <class Form>
  void change(const char* chunk, std::uint64_t kept, unsigned at) {
    kept &= below(at);
    const char* const text_end = kept != 0 ? after_last(chunk, kept) : kept_before(chunk);
    char* const end = to_ + (text_end - from_);
    std::memcpy(end, "\r\n", 2);
    to_ = end + 2;
    from_ = chunk + at + 1;
    Form::move(to_, from_);
  }

  // After the last byte neither blank nor CR before `at`: the LF that ends
  // the record before is one, or the copy began there.
  [[gnu::noinline]] const char* kept_before(const char* at) const {
    while (at != begin_ && (at[-1] == ' ' || at[-1] == kCr)) --at;
    return at;
  }

  // The record that ends at the LF at bit `at`, asked about: its length
  // and the stop test. False, with line_ at its start, when the copy stops
  // before it.
  bool take_asked(const char* chunk, std::uint64_t lf, unsigned at) {
    const char* const start = line_start(chunk, lf, at);
    const char* const end = chunk + at;
    std::size_t text = static_cast<std::size_t>(end - start);
    if (text > 0 && end[-1] == kCr) text -= 1;
    if (text > kMaxText || stop_(std::string_view(start, text))) [[unlikely]] {
      line_ = start;
      return false;
    }
    return true;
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
};

// The request is read into locals first: the moves into the buffer might
// otherwise change it, as far as the compiler knows.
template <class Form>
CopyResult copy_with(const CopyRequest& request) {
  Copy copy(request);
  const StopLook look = request.look;
  const char* const end = request.end;
  const char* base = request.begin;
  constexpr auto kChunk = static_cast<std::ptrdiff_t>(kScanChunk);
  if (end - base < kChunk || copy.fit(base, 1) == 0) return copy.finish();
  // The pass reads bytes before the first it scans, which are not the
  // copy's: the first chunk is scanned from a copy after LFs, as the
  // record before it ended.
  char head[kScanBack + kScanChunk];
  std::memset(head, kLf, kScanBack);
  std::memcpy(head + kScanBack, base, kScanChunk);
  if (!copy.take_chunk<Form>(base, Form::lf(head + kScanBack), Form::todo(head + kScanBack, look))) {
    return copy.finish();
  }
  for (base += kScanChunk; end - base >= kChunk;) {
    const std::size_t whole = static_cast<std::size_t>(end - base) / kScanChunk;
    const std::size_t chunks = copy.fit(base, std::min(kWindowChunks, whole));
    if (chunks == 0) break;
    for (const char* const stop = base + chunks * kScanChunk; base != stop; base += kScanChunk) {
      if (!copy.take_chunk<Form>(base, Form::lf(base), Form::todo(base, look))) return copy.finish();
    }
  }
  return copy.finish();
}

#if defined(UNITSPLIT_X86)

__attribute__((target("sse2"), flatten)) CopyResult copy_sse2(const CopyRequest& request) {
  return copy_with<Sse2Form>(request);
}

__attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt"), flatten)) CopyResult copy_avx2(const CopyRequest& request) {
  return copy_with<Avx2Form>(request);
}

#endif

}  // namespace

CopyResult copy_bytewise(const CopyRequest& request) { return copy_with<BytewiseForm>(request); }

#if defined(UNITSPLIT_X86)

RecordCopier sse2_copier() { return __builtin_cpu_supports("sse2") ? copy_sse2 : nullptr; }
RecordCopier avx2_copier() {
  const bool runs = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                    __builtin_cpu_supports("lzcnt") && __builtin_cpu_supports("popcnt");
  return runs ? copy_avx2 : nullptr;
}

#else

RecordCopier sse2_copier() { return nullptr; }
RecordCopier avx2_copier() { return nullptr; }

#endif

RecordCopier best_copier() {
  static const RecordCopier best = [] {
    if (RecordCopier copier = avx2_copier()) return copier;
    if (RecordCopier copier = sse2_copier()) return copier;
    return RecordCopier{copy_bytewise};
  }();
  return best;
}

}  // namespace unitsplit
