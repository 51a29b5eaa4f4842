// What a fuzz target does when an invariant fails: say which one, show the
// pieces that disagree, and abort so that the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace unitsplit::fuzz {

// Bytes as a C string literal would show them, so that blanks, TABs and
// control characters stay visible in the report.
inline void print_bytes(std::string_view bytes) {
  std::fputc('"', stderr);
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\\' || c == '"') {
      std::fprintf(stderr, "\\%c", c);
    } else if (c >= 32 && c < 127) {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", c);
    }
  }
  std::fputc('"', stderr);
}

// The error output without the hints a run gives at its end, which depend
// on the whole input and are no invariant of the split.
inline std::string without_hints(std::string_view err) {
  std::string kept;
  while (!err.empty()) {
    const std::size_t end = err.find('\n');
    const std::string_view line = err.substr(0, end == std::string_view::npos ? err.size() : end + 1);
    if (!line.starts_with("unitsplit: hint: ")) kept += line;
    err.remove_prefix(line.size());
  }
  return kept;
}

inline void finding(const char* invariant) {
  std::fprintf(stderr, "\nINVARIANT FAILED: %s\n", invariant);
  std::fflush(stderr);
  std::abort();
}

inline void finding(const char* invariant, std::string_view got, std::string_view expected) {
  std::fprintf(stderr, "\nINVARIANT FAILED: %s\n  got:      ", invariant);
  print_bytes(got);
  std::fprintf(stderr, "\n  expected: ");
  print_bytes(expected);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace unitsplit::fuzz
