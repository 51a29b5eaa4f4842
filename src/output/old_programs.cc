/*
 * Streams an old makefile in blocks and collects the names on its program lines for contains().
 * read() joins the pieces of a line cut by a block's end and hands finished lines to take_line(),
 * which undoes the dollar doubling.
 */
#include "output/old_programs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <string>

#include "records/failure.h"

namespace unitsplit {

namespace {

constexpr std::string_view kProgramLine = "programs: ";
// A line longer than this names no program of a unit file name.
constexpr std::size_t kLongestLine = 512;

}  // namespace

void OldPrograms::read(FileSystem& fs, int directory, const char* name) {
  struct stat st {};
  const int rc = fs.stat(directory, name, &st, false);
  if (rc == -ENOENT) return;
  if (rc < 0) fail(Operation::Open, name, -rc);
  if (!S_ISREG(st.st_mode)) return;
  // The name may have changed hands since the stat: a link is refused, and a FIFO does not block
  // the open.
  const int fd = fs.open(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd < 0) fail(Operation::Open, name, -fd);
  std::array<char, 64 * 1024> block;
  std::string line;
  bool too_long = false;
  ssize_t n = 0;
  while ((n = fs.read(fd, block.data(), block.size())) > 0) {
    for (std::string_view rest(block.data(), static_cast<std::size_t>(n)); !rest.empty();) {
      const std::size_t end = rest.find('\n');
      const std::string_view piece = rest.substr(0, end);
      // The flag outlasts the block, so an overlong line is skipped up to its newline.
      too_long = too_long || line.size() + piece.size() > kLongestLine;
      if (!too_long) line.append(piece);
      if (end == std::string_view::npos) break;
      if (!too_long) take_line(line);
      line.clear();
      too_long = false;
      rest.remove_prefix(end + 1);
    }
  }
  // Closed before a read failure is reported, so the descriptor is released either way.
  const int closed = fs.close(fd);
  if (n < 0) fail(Operation::Read, name, static_cast<int>(-n));
  if (closed < 0) fail(Operation::Close, name, -closed);
}

// The name as the makefile wrote it, "$" doubled.
void OldPrograms::take_line(std::string_view line) {
  if (!line.starts_with(kProgramLine)) return;
  std::string program;
  for (std::size_t i = kProgramLine.size(); i < line.size(); ++i) {
    program += line[i];
    // Of a doubled dollar one is kept: a$$b gives a$b, and a lone $ stays.
    if (line[i] == '$' && i + 1 < line.size() && line[i + 1] == '$') ++i;
  }
  if (!program.empty()) names_.add(0, program);
}

}  // namespace unitsplit
