/*
 * Finds the way from one directory to another by comparing the parts of their paths as text, and
 * uses it to tell where an included file is read. The constructor works out the source's directory
 * and the way to it from the output directory once; find then asks the file system about each
 * name.
 */
#include "output/include_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "records/failure.h"

namespace unitsplit {

namespace {

// The parts of a path, "." and empty parts left out and ".." taken back
// where it can be (above the root is the root).
std::vector<std::string_view> parts_of(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    // A ".." that was kept is not taken back by the next one: a/../../b becomes "..", "b".
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    if (part == ".." && absolute && parts.empty()) continue;
    parts.push_back(part);
  }
  return parts;
}

std::string joined(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string path(directory);
  if (!path.ends_with('/')) path += '/';
  return path.append(name);
}

std::string working_directory() {
  char path[4096];
  return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}

}  // namespace

// Two relative paths start from the same place, unless one climbs out of
// it first, which only the working directory's name can follow.
static bool needs_working_directory(std::string_view from, std::string_view to) {
  if (from.starts_with('/') != to.starts_with('/')) return true;
  const std::vector<std::string_view> a = parts_of(from);
  // Climbing out in `to` is harmless: out to ../src is ../../src. In `from` it must be undone by
  // name: with /home/ann as working directory, ../out to src is ../ann/src.
  return !from.starts_with('/') && !a.empty() && a.front() == "..";
}

std::string directory_from(std::string_view from, std::string_view to, std::string_view cwd) {
  std::vector<std::string_view> a = parts_of(from);
  std::vector<std::string_view> b = parts_of(to);
  // Declared outside the branch because a and b then hold views into these strings until the path
  // is built.
  std::string from_path, to_path;  // the absolute forms, when they are needed
  if (needs_working_directory(from, to)) {
    if (cwd.empty()) return std::string(to);
    from_path = from.starts_with('/') ? std::string(from) : joined(cwd, from);
    to_path = to.starts_with('/') ? std::string(to) : joined(cwd, to);
    a = parts_of(from_path);
    b = parts_of(to_path);
  }
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  std::string path;
  for (std::size_t i = common; i < a.size(); ++i) path += path.empty() ? ".." : "/..";
  for (std::size_t i = common; i < b.size(); ++i) {
    if (!path.empty()) path += '/';
    path.append(b[i]);
  }
  return path;
}

IncludePaths::IncludePaths(FileSystem& fs, const Files& files, std::string_view source_name,
                           std::string_view output_directory)
    : fs_(fs), files_(files) {
  const std::size_t slash = source_name.rfind('/');
  // For /HEAT.FOR the slash itself is kept, since an empty directory would mean the working
  // directory.
  if (slash != std::string_view::npos) source_directory_ = std::string(source_name.substr(0, slash == 0 ? 1 : slash));
  const bool needs_cwd = needs_working_directory(output_directory, source_directory_);
  source_from_output_ =
      directory_from(output_directory, source_directory_, needs_cwd ? working_directory() : std::string());
}

bool IncludePaths::is_there(int directory, const std::string& path, std::string_view name) {
  // c_str() would end at the NUL, and a shorter name would be looked for.
  if (path.find('\0') != std::string::npos) return false;
  struct stat st {};
  const int rc = fs_.stat(directory, path.c_str(), &st, true);
  if (rc == 0) return true;
  // These errors mean nothing is reached by this path, so the search can go on; any other leaves
  // the answer unknown.
  if (rc == -ENOENT || rc == -ENOTDIR || rc == -ENAMETOOLONG || rc == -ELOOP) return false;
  fail(Operation::Open, name, -rc);
}

std::string IncludePaths::find(std::string_view name) {
  std::string whole(name);
  if (name.starts_with('/')) return is_there(kWorkingDirectory, whole, name) ? whole : std::string();
  // The unit file's directory first, as the compiler looks.
  if (is_there(files_.output_directory(), whole, name)) return whole;
  // Tested from the working directory, returned as seen from the output directory: with
  // src/HEAT.FOR and output in out, src/A.INC is tested and ../src/A.INC returned.
  if (is_there(kWorkingDirectory, joined(source_directory_, name), name)) return joined(source_from_output_, name);
  return {};
}

}  // namespace unitsplit
