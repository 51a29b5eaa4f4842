// Copies the lines of a file held in memory as the lines of one open unit
// by the default rules, and reports what it cost per byte, apart from the
// reading and writing of files: the file is read whole first, the reader
// takes it from memory in blocks of 256 KiB, and the writes of the unit
// file go nowhere. Only the loop over the lines is timed, with the bulk
// copy and the line-by-line reading it leaves lines to, as a run makes it.
//
//   copy_lines [--form plain | sse2 | avx2] [--rounds N] FILE
//
// Without --form the widest form the CPU runs. The lines taken in bulk and
// in all are counted, so that two builds can be checked against each other.
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/line_text.h"
#include "records/field.h"
#include "records/file_system.h"
#include "records/output_file.h"
#include "records/record_copy.h"
#include "records/record_reader.h"

namespace {

using unitsplit::RecordCopier;

// Hands out the bytes of the file from memory.
class MemorySource : public unitsplit::ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  ssize_t read_bytes(void* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return static_cast<ssize_t>(n);
  }

 private:
  std::string_view bytes_;
};

// Takes every write whole and keeps nothing.
class NoWrites : public unitsplit::RealFileSystem {
 public:
  NoWrites() : RealFileSystem(AT_FDCWD) {}
  ssize_t write(int /*fd*/, const void* /*buffer*/, std::size_t size) override { return static_cast<ssize_t>(size); }
};

struct Counts {
  std::size_t lines = 0;
  std::size_t in_bulk = 0;
};

// The copy in the form named, or null when there is none of that name or
// this CPU does not run it.
RecordCopier copier_named(const char* name) {
  using unitsplit::VectorForm;
  const struct {
    const char* name;
    VectorForm form;
  } kForms[] = {{"plain", VectorForm::Plain}, {"sse2", VectorForm::Sse2}, {"avx2", VectorForm::Avx2}};
  for (const auto& form : kForms) {
    if (std::strcmp(name, form.name) == 0) return unitsplit::copier_in(form.form);
  }
  return nullptr;
}

bool ends_unit_text(std::string_view text) { return unitsplit::ends_unit(text); }

Counts copy_once(std::string_view bytes, RecordCopier copier, unitsplit::OutputFile& out,
                 unitsplit::RecordReader& reader) {
  MemorySource source(bytes);
  reader.attach(&source);
  Counts counts;
  for (;;) {
    const std::size_t copied = reader.copy_records(out, ends_unit_text, unitsplit::kEndLineLook, copier);
    counts.lines += copied;
    counts.in_bulk += copied;
    unitsplit::RecordInPlace record;
    if (reader.read_in_place(record)) {
      out.write_line(record.text.substr(0, unitsplit::trimmed_length(record.text)));
      counts.lines += 1;
      continue;
    }
    char field[128];
    if (reader.read(field, sizeof field) != unitsplit::ReadResult::Line) break;
    const std::string_view text(field, sizeof field);
    out.write_line(text.substr(0, unitsplit::trimmed_length(text)));
    counts.lines += 1;
  }
  out.flush();
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  const char* file = nullptr;
  RecordCopier copier = unitsplit::best_copier();
  const char* form = "best";
  int rounds = 5;
  for (int at = 1; at < argc; ++at) {
    if (std::strcmp(argv[at], "--form") == 0 && at + 1 < argc) {
      form = argv[++at];
      copier = copier_named(form);
    } else if (std::strcmp(argv[at], "--rounds") == 0 && at + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++at]));
    } else {
      file = argv[at];
    }
  }
  if (file == nullptr || copier == nullptr) {
    std::fprintf(stderr, "usage: copy_lines [--form plain | sse2 | avx2] [--rounds N] FILE (a form this CPU runs)\n");
    return 2;
  }
  std::FILE* in = std::fopen(file, "rb");
  if (in == nullptr) {
    std::perror(file);
    return 1;
  }
  std::string bytes;
  char chunk[1 << 16];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
  std::fclose(in);

  NoWrites fs;
  static unitsplit::OwnedOutputFile<256 * 1024> out;
  static unitsplit::BlockRecordReader<256 * 1024> reader(unitsplit::kSourceRules);
  double best = 1e30;
  Counts counts;
  for (int round = 0; round < rounds; ++round) {
    out.attach(&fs, -1, unitsplit::FileName("UNIT.FOR"), false);
    const auto start = std::chrono::steady_clock::now();
    counts = copy_once(bytes, copier, out, reader);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    out.detach();
  }
  std::printf("%s: %s form, best of %d: %.4f s, %.2f ns a byte; %zu lines, %zu in bulk\n", file, form, rounds, best,
              best * 1e9 / static_cast<double>(std::max<std::size_t>(bytes.size(), 1)), counts.lines, counts.in_bulk);
  return 0;
}
