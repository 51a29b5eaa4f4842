// Writes a large fixed-form source for measuring the split: `units` units of
// `lines` lines each (comments, statements, continuations), each unit with a
// name of its own, to standard output.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_source UNITS LINES_PER_UNIT > FILE\n");
    return 2;
  }
  long units = std::atol(argv[1]);
  long lines = std::atol(argv[2]);
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  for (long u = 0; u < units; ++u) {
    std::printf("C     UNIT %ld: A COMMENT THAT LEADS IT\r\n", u);
    std::printf("      SUBROUTINE S%07ld(A, N)\r\n", u);
    for (long i = 3; i < lines; ++i) {
      switch (i % 4) {
        case 0:
          std::printf("C     STEP %ld OF THE LOOP, WITH A COMMENT OF SOME LENGTH\r\n", i);
          break;
        case 1:
          std::printf("   %2ld A(%ld) = A(%ld) * 2.0 + SQRT(REAL(N))\r\n", i % 100, i, i);
          break;
        case 2:
          std::printf("      CALL SOLVE(A, N, %ld,\r\n", i);
          break;
        default:
          std::printf("     1           %ld)                                  \r\n", i);
          break;
      }
    }
    std::printf("      END\r\n");
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
