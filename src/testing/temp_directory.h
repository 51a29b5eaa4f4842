// For tests: one scratch directory, for the tests of the layers and for the
// whole-program tests alike.
#pragma once

#include <string>
#include <vector>

namespace unitsplit {

// A fresh directory under $TMPDIR (or /tmp), removed with all it holds when
// the object goes, directories a test made unwritable included.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

  void write_file(const std::string& name, const std::string& bytes) const;
  std::string read_file(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Every name in the directory, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace unitsplit
