// The least system-call work a split of SOURCE into the current directory can
// do, as a yardstick for the tool: read the source in large blocks, and for
// every unit one exclusive create, ONE write of the unit's bytes and one close.
//
//   io_floor [--rename] SOURCE
//
// With --rename it is the yardstick of a split again over an earlier one: each
// unit is created under one temporary name, written and closed as above, then
// renamed over the file of its name, so that it costs the floor and one rename
// per unit.
//
// It knows only as much Fortran as the sources of make_source need: a unit ends
// at a line of six blanks and END, perhaps followed by blanks, and lines after
// the last such line belong to no unit. Those sources have CR LF line ends
// already, so a unit's bytes are written as read; a line ended by a bare LF is
// refused rather than copied, since the tool would write it with CR LF. The
// files are named by the unit's number, eight digits and .FOR, the length of
// the tool's longest names. Nothing else is written: no library list, no console.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void fail(const char* what, const char* name) {
  std::fprintf(stderr, "io_floor: %s %s: %s\n", what, name, std::strerror(errno));
  std::exit(1);
}

// A line of six blanks, END and nothing but blanks before its CR LF.
bool is_end_line(const char* line, std::size_t length) {
  if (length < 11 || std::memcmp(line, "      END", 9) != 0) return false;
  for (std::size_t i = 9; i + 2 < length; ++i) {
    if (line[i] != ' ') return false;
  }
  return true;
}

bool renaming = false;  // --rename

void write_unit(const char* bytes, std::size_t size, long number) {
  char name[32];
  std::snprintf(name, sizeof name, "%08ld.FOR", number);
  const char* created = renaming ? ".io_floor.tmp" : name;
  int fd = ::open(created, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) fail("cannot create", created);
  while (size > 0) {  // one call; more only if the system takes part of it
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0) fail("cannot write", name);
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) fail("cannot close", name);
  if (renaming && ::rename(created, name) != 0) fail("cannot rename over", name);
}

// The unit being read stays whole in one buffer, so that it goes out in one
// write; the buffer grows only when a single unit outgrows it.
struct Splitter {
  char* buffer = nullptr;
  std::size_t capacity = 1 << 20;
  std::size_t filled = 0;
  std::size_t scanned = 0;     // bytes of complete lines looked at
  std::size_t unit_start = 0;  // first byte of the unit being read
  long units = 0;

  void take_lines(const char* source_name) {
    for (;;) {
      void* found = std::memchr(buffer + scanned, '\n', filled - scanned);
      if (found == nullptr) return;
      std::size_t end = static_cast<std::size_t>(static_cast<char*>(found) - buffer) + 1;
      if (end - scanned < 2 || buffer[end - 2] != '\r') {
        errno = EINVAL;
        fail("needs CR LF line ends in", source_name);
      }
      if (is_end_line(buffer + scanned, end - scanned)) {
        write_unit(buffer + unit_start, end - unit_start, ++units);
        unit_start = end;
      }
      scanned = end;
    }
  }

  // Moves the unfinished unit to the front, or makes room for more of it.
  void make_room() {
    if (unit_start > 0) {
      std::memmove(buffer, buffer + unit_start, filled - unit_start);
      filled -= unit_start;
      scanned -= unit_start;
      unit_start = 0;
    }
    if (filled == capacity) {
      capacity *= 2;
      buffer = static_cast<char*>(std::realloc(buffer, capacity));
      if (buffer == nullptr) fail("out of memory for", "a unit");
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  renaming = argc == 3 && std::strcmp(argv[1], "--rename") == 0;
  if (argc != 2 + (renaming ? 1 : 0)) {
    std::fprintf(stderr, "usage: io_floor [--rename] SOURCE\n");
    return 2;
  }
  const char* source = argv[argc - 1];
  int fd = ::open(source, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open", source);
  Splitter split;
  split.buffer = static_cast<char*>(std::malloc(split.capacity));
  if (split.buffer == nullptr) fail("out of memory for", "the buffer");
  for (;;) {
    split.make_room();
    ssize_t n = ::read(fd, split.buffer + split.filled, split.capacity - split.filled);
    if (n < 0) fail("cannot read", source);
    if (n == 0) break;
    split.filled += static_cast<std::size_t>(n);
    split.take_lines(source);
  }
  ::close(fd);
  std::free(split.buffer);
  std::printf("%ld units\n", split.units);
  return 0;
}
