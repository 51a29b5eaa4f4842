// What a fuzz target does when an invariant fails: say which one, show the
// pieces that disagree, and abort so that the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace unitsplit::fuzz {

// Bytes as a C string literal would show them, so that blanks, TABs and
// control characters stay visible in the report.
inline void print_bytes(std::string_view bytes) {
  std::fputc('"', stderr);
  for (unsigned char c : bytes) {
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
