// Feeds every line of a file to the modern scanner and reports what it cost
// per byte, apart from reading and writing: the file is read whole into
// memory first, and only the loop over its lines is timed.
//
//   scan_lines [--fixed | --free] [--bulk] [--rounds N] FILE
//
// With --bulk the lines go to the modern rules as a run gives them while a
// unit is open: a read block of 256 KiB at a time to take_unit_lines, and the
// line that ends a block, or that it stops before, to take_line.
// Without --fixed or --free the form comes from the file's name, as in a run.
// Lines end at LF, and a CR right before it is dropped, as the reader does.
// The units started and ended are counted, so that two builds can be checked
// against each other on the same file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "analysis/modern_rules.h"
#include "analysis/modern_scanner.h"

namespace {

struct Options {
  const char* file = nullptr;
  bool form_given = false;
  unitsplit::SourceForm form = unitsplit::SourceForm::Fixed;
  int rounds = 1;
  bool bulk = false;
};

bool parse(int argc, char** argv, Options& options) {
  for (int at = 1; at < argc; ++at) {
    if (std::strcmp(argv[at], "--fixed") == 0 || std::strcmp(argv[at], "--free") == 0) {
      options.form_given = true;
      options.form =
          argv[at][2] == 'f' && argv[at][3] == 'r' ? unitsplit::SourceForm::Free : unitsplit::SourceForm::Fixed;
    } else if (std::strcmp(argv[at], "--bulk") == 0) {
      options.bulk = true;
    } else if (std::strcmp(argv[at], "--rounds") == 0 && at + 1 < argc) {
      options.rounds = std::atoi(argv[++at]);
    } else if (options.file == nullptr) {
      options.file = argv[at];
    } else {
      return false;
    }
  }
  return options.file != nullptr && options.rounds > 0;
}

std::vector<char> read_whole(const char* name) {
  std::FILE* in = std::fopen(name, "rb");
  if (in == nullptr) {
    std::perror(name);
    std::exit(1);
  }
  std::vector<char> bytes;
  char block[1 << 16];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) bytes.insert(bytes.end(), block, block + n);
  std::fclose(in);
  return bytes;
}

struct Counts {
  unsigned long lines = 0;
  unsigned long starts = 0;
  unsigned long ends = 0;
};

Counts scan(std::string_view text, unitsplit::SourceForm form) {
  unitsplit::ModernScanner scanner(form);
  Counts counts;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const unitsplit::LineVerdict verdict = scanner.take_line(line);
    counts.lines += 1;
    counts.starts += verdict.starts_unit;
    counts.ends += verdict.ends_unit;
  }
  return counts;
}

void count(Counts& counts, const unitsplit::LineVerdict& verdict) {
  counts.lines += 1;
  counts.starts += verdict.starts_unit;
  counts.ends += verdict.ends_unit;
}

Counts take_in_bulk(std::string_view text, unitsplit::SourceForm form) {
  constexpr std::size_t kBlock = 256 * 1024;
  unitsplit::ModernRules rules(form);
  Counts counts;
  std::size_t at = 0;
  while (at < text.size()) {
    unitsplit::UnitLines taken;
    rules.take_unit_lines(text.substr(at, kBlock), taken);
    counts.lines += static_cast<unsigned long>(taken.lines);
    at += taken.bytes;
    if (!taken.decided.empty()) {
      count(counts, taken.verdict);
      at += taken.decided.size();
      continue;
    }
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    count(counts, rules.take_line(text.substr(at, end - at)));
    at = end;
  }
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: scan_lines [--fixed | --free] [--bulk] [--rounds N] FILE\n");
    return 2;
  }
  if (!options.form_given) options.form = unitsplit::form_for_name(options.file);
  const std::vector<char> bytes = read_whole(options.file);
  const std::string_view text(bytes.data(), bytes.size());
  double best = 0;
  Counts counts;
  for (int round = 0; round < options.rounds; ++round) {
    const auto begin = std::chrono::steady_clock::now();
    counts = options.bulk ? take_in_bulk(text, options.form) : scan(text, options.form);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    if (round == 0 || took.count() < best) best = took.count();
  }
  std::printf("%lu lines, %lu starts, %lu ends, %zu bytes, best of %d: %.4f s, %.3f ns/byte\n", counts.lines,
              counts.starts, counts.ends, bytes.size(), options.rounds, best,
              best * 1e9 / static_cast<double>(bytes.empty() ? 1 : bytes.size()));
  return 0;
}
