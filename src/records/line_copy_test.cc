// The bulk copy of a unit's lines against the reader's own records, in each
// form this CPU runs.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "records/file_system.h"
#include "records/output_file.h"
#include "records/record_reader.h"
#include "testing/temp_directory.h"
#include "testing/vector_forms.h"

namespace unitsplit {
namespace {

struct Copier {
  const char* name;
  RecordCopier copy;
};

// The forms this CPU runs; the plain one always.
std::vector<Copier> copiers() {
  std::vector<Copier> result;
  for (const NamedForm& form : forms_that_run()) result.push_back({form.name, copier_in(form.form)});
  return result;
}

// Hands out the bytes in reads of random sizes, so that lines cross blocks.
class PieceInput : public ByteSource {
 public:
  PieceInput(const std::string& bytes, unsigned seed) : bytes_(bytes), random_(seed) {}
  ssize_t read_bytes(void* buffer, std::size_t size) override {
    // Whole blocks often, so that a copy runs through windows of the pass.
    const std::size_t piece = random_() % 2 ? size : std::size_t{1} + random_() % 3000;
    const std::size_t n = std::min({size, bytes_.size() - pos_, piece});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }

 private:
  const std::string& bytes_;
  std::mt19937 random_;
  std::size_t pos_ = 0;
};

// The stop test of these tests keeps the rule of kLook: column 7 holds its
// S, or a TAB stands before it.
constexpr StopLook kLook{.letter = 's', .other = '\t', .column = 7};
// Trailing blanks do not count, so that a line is taken alike whether it is
// asked in place or blank-filled in a field.
bool is_stop(std::string_view text) {
  text = text.substr(0, trimmed_length(text));
  return text == "      STOP" || text == "\tSTOP" || text == "  \t sTOP";
}

// A line's text of the kind the copy passes over: no blank at its end, no
// byte the stop test looks at.
std::string plain_text(std::mt19937& random, std::size_t size) {
  std::string text(size, 'X');
  for (char& c : text) c = "ABCXYZ019 ()=*+"[random() % 15];
  if (!text.empty() && text.back() == ' ') text.back() = 'Q';
  return text;
}

// A line's text of the kinds that need a look: blanks, TABs, E and S.
std::string marked_text(std::mt19937& random, std::size_t size) {
  std::string text(size, 'X');
  for (char& c : text) c = "ABC  EeSs\t"[random() % 10];
  return text;
}

std::string random_text(std::mt19937& random) {
  switch (random() % 10) {
    case 0: return marked_text(random, random() % 200);
    case 1: return plain_text(random, 125 + random() % 8);  // about the width
    case 2: return marked_text(random, random() % 12);
    case 3: return plain_text(random, 60 + random() % 70);  // across a chunk
    case 4: return std::vector<std::string>{"      STOP", "\tSTOP", "  \t sTOP", "      STOP "}[random() % 4];
    case 5:  // near misses: asked about, not taken
      return std::vector<std::string>{"      STOPS", "     STOP", "\tSTOPX", "      sTO P", "  \t  STOP"}[random() % 5];
    default: return plain_text(random, random() % 90);
  }
}

// Lines of the kinds a source holds and of the kinds the copy must leave to
// the reader: CR LF and LF ends, trailing blanks, blank lines, stray CRs,
// NUL, Ctrl-Z and bytes above 127, text past column 128, and lines the stop
// test takes or nearly takes; long stretches of plain CR LF lines, and of
// plain LF ones.
std::string random_source(std::mt19937& random, int lines) {
  std::string source;
  bool lf_only = false;
  for (int i = 0; i < lines; ++i) {
    if (random() % 64 == 0) lf_only = !lf_only;
    std::string text = random() % 3 == 0 ? random_text(random) : plain_text(random, random() % 80);
    if (random() % 8 == 0) text.append(random() % 12, ' ');
    if (random() % 200 == 0) text.insert(random() % (text.size() + 1), 1, '\r');
    if (random() % 50 == 0) text.insert(random() % (text.size() + 1), 1, "\0\x1a\x80\xff"[random() % 4]);
    if (random() % 300 == 0) text += '\r';  // CR CR LF
    source += text;
    source += lf_only || random() % 16 == 0 ? "\n" : "\r\n";
  }
  return source + "TAIL WITHOUT LINE END  ";
}

// Every record as the splitter writes a unit line: its text without
// trailing blanks, and CR LF. A line the stop test takes is marked, as it
// must reach the line-by-line reading.
void write_record(OutputFile& out, std::string_view text) {
  const std::string_view line = text.substr(0, trimmed_length(text));
  if (is_stop(line)) out.write_line("(stopped here)");
  out.write_line(line);
}

struct Copied {
  std::string bytes;
  std::size_t lines = 0;
};

// Through a block of 4 KiB, one window of the copy, and through one of
// several windows and a part; into a file buffer of 64 KiB, and of 4 KiB,
// which fills every few windows.
template <std::size_t BlockSize, std::size_t BufferSize = OutputFile::kBufferSize>
Copied copy_through(const std::string& source, unsigned seed, RecordCopier copier) {
  TempDirectory directory;
  RealFileSystem fs(directory.fd());
  OwnedOutputFile<BufferSize> out;
  out.attach(&fs, fs.open("UNIT.FOR", O_WRONLY | O_CREAT | O_EXCL, 0644), FileName("UNIT.FOR"), false);
  PieceInput input(source, seed);
  BlockRecordReader<BlockSize> reader(kSourceRules);
  reader.attach(&input);
  Copied copied;
  for (;;) {
    if (copier != nullptr) copied.lines += reader.copy_records(out, is_stop, kLook, copier);
    RecordInPlace record;
    if (reader.read_in_place(record)) {
      write_record(out, record.text);
      copied.lines += 1;
      continue;
    }
    char field[128];
    if (reader.read(field, sizeof field) != ReadResult::Line) break;
    write_record(out, std::string_view(field, sizeof field));
    copied.lines += 1;
  }
  out.flush();
  fs.close(out.detach());
  copied.bytes = directory.read_file("UNIT.FOR");
  return copied;
}

TEST(LineCopy, EveryFormWritesWhatTheReaderReadsLineByLine) {
  std::mt19937 random(5);
  for (unsigned seed = 0; seed < 6; ++seed) {
    const std::string source = random_source(random, 20000);
    const Copied expected = copy_through<4096>(source, seed, nullptr);
    for (const Copier& copier : copiers()) {
      for (const Copied& got :
           {copy_through<4096>(source, seed, copier.copy), copy_through<3 * 4096 + 1000>(source, seed, copier.copy),
            copy_through<3 * 4096 + 1000, 4096>(source, seed, copier.copy)}) {
        EXPECT_EQ(got.bytes, expected.bytes) << copier.name << " seed " << seed;
        EXPECT_EQ(got.lines, expected.lines) << copier.name << " seed " << seed;
      }
    }
  }
}

}  // namespace
}  // namespace unitsplit
