#include "records/record_reader.h"

#include <algorithm>
#include <cstring>

namespace unitsplit {

namespace {

// Whether any byte but CR stands here: a CR or a run of them before the
// line end drops nothing.
bool has_text(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != kCr) return true;
  }
  return false;
}

}  // namespace

// The field being filled from one record.
struct RecordReader::FieldFill {
  char* field;
  std::size_t width;
  std::size_t column = 0;  // characters stored so far
  bool after_cr = false;   // the text has ended; bytes up to LF are dropped
  bool started = false;    // some byte of this record is certainly there
  bool lost = false;       // text was dropped: past the width, or after a CR
};

void RecordReader::attach(ByteSource* source) {
  input_.attach(source);
  scanning_ = false;
  pending_count_ = 0;
}

void RecordReader::append(FieldFill& fill, const char* bytes, std::size_t size) {
  if (size == 0) return;
  fill.started = true;
  if (fill.after_cr) {
    if (has_text(bytes, size)) fill.lost = true;  // dropped after a CR
    return;
  }
  // Within the width the first CR ends the text; past it, a CR only tells
  // whether any text is dropped there, so it is looked for only in lines
  // longer than the field.
  std::size_t room = fill.width - fill.column;
  std::size_t searched = rules_.track_last_byte ? size : std::min(size, room);
  const char* cr = static_cast<const char*>(std::memchr(bytes, kCr, searched));
  if (cr == nullptr && searched < size)
    cr = static_cast<const char*>(std::memchr(bytes + searched, kCr, size - searched));
  std::size_t text = cr != nullptr ? static_cast<std::size_t>(cr - bytes) : size;
  if (text > room) fill.lost = true;  // dropped past the width
  if (rules_.track_last_byte && text > 0) last_text_byte_ = static_cast<unsigned char>(bytes[text - 1]);
  std::size_t take = std::min(text, room);
  std::memcpy(fill.field + fill.column, bytes, take);
  fill.column += take;
  if (cr != nullptr) {
    fill.after_cr = true;
    if (has_text(cr + 1, size - text - 1)) fill.lost = true;
  }
}

void RecordReader::take_pending(FieldFill& fill) {
  if (pending_count_ == 0) return;
  std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(pending_count_, kMaxWidth));
  append(fill, pending_.data(), kept);
  // Bytes counted but not kept lie past any field's width: their text is lost.
  if (pending_count_ > kept) fill.lost = true;
  pending_count_ = 0;
}

void RecordReader::hold_pending(const char* bytes, std::size_t size) {
  std::size_t i = 0;
  for (; i < size && pending_count_ < kMaxWidth; ++i) pending_[pending_count_++] = bytes[i];
  pending_count_ += size - i;  // counted, not kept
}

bool RecordReader::read_in_place(RecordInPlace& record) {
  if (!scanning_) {
    line_ends_.start(input_.next(), input_.next() + input_.left());
    scanning_ = true;
  }
  bool stray_cr;
  const char* lf = line_ends_.next(stray_cr);
  if (lf == nullptr) return false;
  const char* begin = input_.next();
  const std::size_t size = static_cast<std::size_t>(lf - begin);
  std::size_t text = size > 0 && lf[-1] == kCr ? size - 1 : size;
  bool lost = false;
  if (stray_cr) [[unlikely]] {
    if (const char* cr = static_cast<const char*>(std::memchr(begin, kCr, text))) {
      text = static_cast<std::size_t>(cr - begin);
      lost = has_text(cr + 1, size - text - 1);
    }
  }
  if (text > kMaxWidth) [[unlikely]] {
    text = kMaxWidth;
    lost = true;
  }
  record.text = std::string_view(begin, text);
  record.bytes = std::string_view(begin, size + 1);
  record.lost = lost;
  lost_text_ = lost;
  input_.take(size + 1);
  return true;
}

std::size_t RecordReader::copy_records(OutputFile& out, StopTest stop, StopLook look, RecordCopier copier) {
  scanning_ = false;  // the in-place walk starts over where this stops
  // Held bytes belong to the next record: read() takes it.
  if (pending_count_ != 0) return 0;
  const CopyRequest request{input_.next(), input_.next() + input_.left(), &out, stop, look};
  const CopyResult copied = copier(request);
  input_.take(static_cast<std::size_t>(copied.next - request.begin));
  return copied.records;
}

ReadResult RecordReader::read(char* field, std::size_t width) {
  // Padding held back at the end is at most 128 bytes, so a reader that drops
  // it fills fields of at most 128; the console's typed lines may be longer.
  FieldFill fill{field, rules_.drop_final_padding ? std::min(width, kMaxWidth) : width};
  scanning_ = false;  // the line ends found in place start again after this record
  last_text_byte_ = -1;
  for (;;) {
    if (input_.left() == 0) {
      if (!input_.at_end() && !input_.refill()) return ReadResult::Failure;
      if (input_.at_end()) {
        // What is still pending is the padding at the very end: no text.
        pending_count_ = 0;
        if (!fill.started) return ReadResult::EndOfInput;
        break;
      }
    }
    const char* begin = input_.next();
    std::size_t size = input_.left();
    const char* lf = static_cast<const char*>(std::memchr(begin, kLf, size));
    if (lf != nullptr) {
      std::size_t text = static_cast<std::size_t>(lf - begin);
      take_pending(fill);
      append(fill, begin, text);
      input_.take(text + 1);
      break;
    }
    std::size_t run = rules_.drop_final_padding ? final_run_length(begin, size) : 0;
    if (run < size) take_pending(fill);
    append(fill, begin, size - run);
    hold_pending(begin + size - run, run);
    input_.take(size);
  }
  std::memset(field + fill.column, ' ', width - fill.column);
  lost_text_ = fill.lost;
  return ReadResult::Line;
}

}  // namespace unitsplit
