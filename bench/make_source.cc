// Writes a large fixed-form source for measuring the split, to standard output:
// UNITS program units of about LINES lines each, with CR LF line ends, or
// with LF ones after --lf.
//
//   make_source [--lf] [--name NAME | --width N] UNITS LINES > FILE
//
// Without an option the units are of every kind (subroutines, typed functions,
// block data, a program) and each has a name of its own, eight characters long.
// --name NAME makes every unit `SUBROUTINE NAME`; --width N makes every unit a
// subroutine named by a letter and N-1 digits, distinct from unit to unit. The
// two options give sources of exactly the same bytes when N is the length of
// NAME: only the name differs, and every unit's body depends on its number alone.
//
// The text looks like old card decks: comment blocks in the three comment
// styles, blank lines, labels, DO loops, block IFs closed by END IF,
// continuations, FORMAT statements, TAB-led lines, lower case, sequence numbers
// in columns 73 to 80 and trailing blanks. Every line stays within 80 columns,
// comment blocks stay far below the 2000 lines that may wait for a unit, and a
// unit ends only at a line of six blanks and END (possibly with trailing
// blanks), so a simple rule finds the same unit ends as the tool.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A small deterministic generator: the same unit number always gives the same text.
struct Random {
  unsigned long long state;
  explicit Random(unsigned long long seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  unsigned next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(state >> 33);
  }
  unsigned below(unsigned n) { return next() % n; }
};

enum class Naming { Mixed, Fixed, Width };

struct Options {
  Naming naming = Naming::Mixed;
  const char* fixed_name = nullptr;
  int width = 8;
  long units = 0;
  long lines = 0;
};

// One line is built here, then ended; the sequence field and trailing blanks
// are added to some lines the way old decks carried them.
// The line end of every line: CR LF as on the old systems, or LF alone.
const char* line_end = "\r\n";

struct Line {
  char text[128];
  int length = 0;
};

void end_line(Line& line, Random& random, long sequence) {
  unsigned pick = random.below(16);
  if (pick == 0 && line.length <= 72) {
    // columns 73 to 80 hold a card sequence number
    std::memset(line.text + line.length, ' ', static_cast<std::size_t>(72 - line.length));
    std::snprintf(line.text + 72, 9, "%08lu", static_cast<unsigned long>(sequence) % 100000000ul);
    line.length = 80;
  } else if (pick <= 3) {
    int blanks = 1 + static_cast<int>(random.below(12));
    if (line.length + blanks > 80) blanks = 80 - line.length;
    std::memset(line.text + line.length, ' ', static_cast<std::size_t>(blanks));
    line.length += blanks;
  }
  std::fwrite(line.text, 1, static_cast<std::size_t>(line.length), stdout);
  std::fputs(line_end, stdout);
}

template <typename... Args>
void put(Random& random, long& sequence, const char* format, Args... args) {
  Line line;
  int n = std::snprintf(line.text, sizeof line.text, format, args...);
  line.length = n < 0 ? 0 : (n > 80 ? 80 : n);
  end_line(line, random, ++sequence);
}

void put_comment_block(Random& random, long& sequence, long unit) {
  static const char* const kWords[] = {"COMPUTES THE RESIDUAL OF THE SYSTEM", "SEE THE NOTES OF 12 MARCH",
                                       "INPUT IS IN METRES, OUTPUT IN FEET",  "DO NOT CHANGE WITHOUT TELLING",
                                       "ITERATES UNTIL THE CHANGE IS SMALL",  "the tolerance was tuned by hand"};
  static const char kMarks[] = {'C', 'c', '*'};
  int count = 1 + static_cast<int>(random.below(6));
  for (int i = 0; i < count; ++i) {
    unsigned kind = random.below(8);
    if (kind == 0) {
      put(random, sequence, "%s", "");
    } else if (kind == 1) {
      put(random, sequence, "%s", "C-----------------------------------------------------------------------");
    } else {
      put(random, sequence, "%c     UNIT %ld: %s", kMarks[random.below(3)], unit, kWords[random.below(6)]);
    }
  }
}

// The header of a unit of mixed naming; the name is a kind letter and seven digits.
void put_mixed_header(Random& random, long& sequence, long unit) {
  long id = unit % 10000000;
  if (unit == 0) {
    put(random, sequence, "      PROGRAM P%07ld", id);
    return;
  }
  switch (random.below(10)) {
    case 0: put(random, sequence, "      INTEGER FUNCTION I%07ld(K, N)", id); break;
    case 1: put(random, sequence, "      REAL*8 FUNCTION D%07ld(X, Y)", id); break;
    case 2: put(random, sequence, "      DOUBLE PRECISION FUNCTION R%07ld(A)", id); break;
    case 3: put(random, sequence, "      LOGICAL FUNCTION L%07ld(FLAG)", id); break;
    case 4: put(random, sequence, "      CHARACTER*(*) FUNCTION C%07ld(S)", id); break;
    case 5: put(random, sequence, "      BLOCK DATA B%07ld", id); break;
    case 6: put(random, sequence, "      subroutine s%07ld(a, n)", id); break;
    default:
      put(random, sequence, "      SUBROUTINE S%07ld(A, B, N,", id);
      put(random, sequence, "%s", "     &                 WORK, IERR)");
      break;
  }
}

// One body line of the statement mix; `depth` tracks open block IFs so each
// gets its END IF.
void put_body_line(Random& random, long& sequence, long i, int& depth) {
  long label = 10 + (i % 900) * 10;
  switch (random.below(20)) {
    case 0: put(random, sequence, "C     STEP %ld: SCALE THE ROW AND ADD IT TO THE SUM", i); break;
    case 1: put(random, sequence, "%s", "*     CHECKED AGAINST THE TABLE OF 1971"); break;
    case 2: put(random, sequence, "%s", ""); break;
    case 3: put(random, sequence, "      DO %ld I = 1, N", label); break;
    case 4: put(random, sequence, "%5ld CONTINUE", label); break;
    case 5: put(random, sequence, "      A(I) = A(I) * 2.0D0 + SQRT(DBLE(N)) - B(I, %ld)", i % 100); break;
    case 6:
      put(random, sequence, "      CALL SOLVE(A, B, N, %ld, WORK(1, %ld),", i, i % 7);
      put(random, sequence, "%s", "     1           IERR)");
      break;
    case 7:
      put(random, sequence, "      WRITE (6, %ld) I, A(I), B(I, 1)", label + 1);
      put(random, sequence, "%5ld FORMAT (1X, 'ROW ', I5, ' VALUE ', F12.4,", label + 1);
      put(random, sequence, "%s", "     +        ' CHECK ', E14.6)");
      break;
    case 8:
      if (depth < 3) {
        put(random, sequence, "%s", "      IF (A(I) .GT. TOL) THEN");
        ++depth;
      } else {
        put(random, sequence, "%s", "      END IF");
        --depth;
      }
      break;
    case 9:
      if (depth > 0) {
        put(random, sequence, "%s", "      END IF");
        --depth;
      } else {
        put(random, sequence, "      IF (IERR .NE. 0) GO TO %ld", label);
      }
      break;
    case 10: put(random, sequence, "\tX = X + Y * %ld.0", i % 50); break;
    case 11: put(random, sequence, "%s", "      sum = sum + a(i)*b(i, j)"); break;
    case 12: put(random, sequence, "      COMMON /WORK%ld/ XX(100), YY(100), NN", i % 9); break;
    case 13: put(random, sequence, "%s", "      INTEGER I, J, K, N, IERR"); break;
    default: put(random, sequence, "      B(I, J) = B(I, J) - A(I) * C(J) / %ld.0", 1 + i % 97); break;
  }
}

void put_name(Random& random, long& sequence, const Options& options, long unit) {
  if (options.naming == Naming::Fixed) {
    put(random, sequence, "      SUBROUTINE %s(A, B, N)", options.fixed_name);
  } else {
    put(random, sequence, "      SUBROUTINE S%0*ld(A, B, N)", options.width - 1, unit);
  }
}

void put_unit(const Options& options, long unit, long& sequence) {
  Random random(static_cast<unsigned long long>(unit) + 1);
  put_comment_block(random, sequence, unit);
  if (options.naming == Naming::Mixed) {
    put_mixed_header(random, sequence, unit);
  } else {
    put_name(random, sequence, options, unit);
  }
  int depth = 0;
  for (long i = 3; i < options.lines; ++i) put_body_line(random, sequence, i, depth);
  for (; depth > 0; --depth) put(random, sequence, "%s", "      END IF");
  put(random, sequence, "%s", "      RETURN");
  // The END line carries no sequence number, so that six blanks and END mark it.
  std::fputs(unit % 5 == 0 ? "      END   " : "      END", stdout);
  std::fputs(line_end, stdout);
  ++sequence;
}

bool parse(int argc, char** argv, Options& options) {
  int at = 1;
  if (at < argc && std::strcmp(argv[at], "--lf") == 0) {
    line_end = "\n";
    ++at;
  }
  if (at + 1 < argc && std::strcmp(argv[at], "--name") == 0) {
    options.naming = Naming::Fixed;
    options.fixed_name = argv[at + 1];
    at += 2;
  } else if (at + 1 < argc && std::strcmp(argv[at], "--width") == 0) {
    options.naming = Naming::Width;
    options.width = std::atoi(argv[at + 1]);
    at += 2;
  }
  if (argc - at != 2) return false;
  options.units = std::atol(argv[at]);
  options.lines = std::atol(argv[at + 1]);
  if (options.naming == Naming::Fixed && std::strlen(options.fixed_name) > 8) return false;
  if (options.naming == Naming::Width) {
    if (options.width < 2 || options.width > 8) return false;
    long names = 1;
    for (int i = 1; i < options.width; ++i) names *= 10;
    if (options.units > names) return false;  // the names would outgrow the width
  }
  return options.units >= 0 && options.lines >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: make_source [--lf] [--name NAME | --width N] UNITS LINES_PER_UNIT > FILE\n");
    return 2;
  }
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  long sequence = 0;
  for (long u = 0; u < options.units; ++u) put_unit(options, u, sequence);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
