// Writes a large free-form source for measuring the modern split, to standard
// output: MODULES modules, each with a derived type, an interface block and
// PROCEDURES contained procedures of about LINES lines, with LF line ends.
//
//   make_free_source MODULES PROCEDURES LINES > FILE
//
// The bodies mix what such code holds: "!" comments whole-line and after
// statements, blank lines, DO and IF blocks closed by END DO and END IF,
// statements continued with "&" (also inside a character constant), ";"
// between statements, strings in both quotes with "!" and ";" inside, labels,
// indentation by blanks and TABs, and lower and upper case.
#include <cstdio>
#include <cstdlib>

namespace {

struct Random {
  unsigned long long state;
  explicit Random(unsigned long long seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  unsigned below(unsigned n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(state >> 33) % n;
  }
};

void put_body_line(Random& random, long i, int& depth) {
  switch (random.below(16)) {
    case 0: std::printf("    ! step %ld: scale the row and add it to the sum\n", i); break;
    case 1: std::printf("\n"); break;
    case 2:
      if (depth < 3) {
        std::printf("    do j = 1, n\n");
        ++depth;
      } else {
        std::printf("    end do\n");
        --depth;
      }
      break;
    case 3:
      if (depth > 0) {
        std::printf("    END DO\n");
        --depth;
      } else {
        std::printf("    if (ierr /= 0) return\n");
      }
      break;
    case 4: std::printf("    a(i) = a(i) * 2.0d0 + sqrt(real(n, dp)) - b(i, %ld)  ! keep the sign\n", i % 100); break;
    case 5:
      std::printf("    call solve(a, b, n, %ld, work(:, %ld), &\n", i, i % 7);
      std::printf("               ierr)\n");
      break;
    case 6: std::printf("    write (*, '(a, i5, \"; \", f12.4)') 'row ! ', i, a(i)\n"); break;
    case 7: std::printf("    x = x + y * %ld.0_dp; y = y - 1\n", i % 50); break;
    case 8: std::printf("\tsum = sum + a(i)*b(i, j)\n"); break;
    case 9:
      std::printf("    msg = 'a long message that goes on &\n");
      std::printf("          &past the line end'\n");
      break;
    case 10: std::printf("%ld  continue\n", 10 + i % 900); break;
    case 11: std::printf("    integer :: k%ld, m%ld\n", i, i); break;
    default: std::printf("    B(I, J) = B(I, J) - A(I) * C(J) / %ld.0\n", 1 + i % 97); break;
  }
}

void put_module(long module, long procedures, long lines) {
  Random random(static_cast<unsigned long long>(module) + 1);
  std::printf("! module %ld of the generated source\n", module);
  std::printf("module m%07ld\n  implicit none\n", module);
  std::printf("  integer, parameter :: dp = kind(1.0d0)\n");
  std::printf("  type :: box\n    real(dp) :: w\n  end type box\n");
  std::printf("  interface\n    subroutine ext(x)\n      real :: x\n    end subroutine\n  end interface\n");
  std::printf("contains\n");
  for (long p = 0; p < procedures; ++p) {
    std::printf("\n  subroutine s%ld(a, b, n, ierr)\n", p);
    std::printf("    real(dp), intent(inout) :: a(:), b(:, :)\n    integer :: n, ierr, i, j\n");
    int depth = 0;
    for (long i = 0; i < lines; ++i) put_body_line(random, i, depth);
    for (; depth > 0; --depth) std::printf("    end do\n");
    std::printf("  end subroutine s%ld\n", p);
  }
  std::printf("end module m%07ld\n", module);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_free_source MODULES PROCEDURES LINES > FILE\n");
    return 2;
  }
  const long modules = std::atol(argv[1]);
  const long procedures = std::atol(argv[2]);
  const long lines = std::atol(argv[3]);
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  for (long m = 0; m < modules; ++m) put_module(m, procedures, lines);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
