// For tests: a work directory with a fault-injecting file system, and a
// console whose standard input, output and error are files elsewhere.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "records/console.h"
#include "testing/test_file_system.h"

namespace unitsplit {

class TestConsole {
 public:
  explicit TestConsole(const std::string& typed = "") : fs(work.fd()) {
    streams_.write_file("stdin", typed);
    descriptors.input = ::openat(streams_.fd(), "stdin", O_RDONLY | O_CLOEXEC);
    descriptors.output = ::openat(streams_.fd(), "stdout", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    descriptors.error = ::openat(streams_.fd(), "stderr", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    fs.name_descriptor(descriptors.input, "stdin");
    fs.name_descriptor(descriptors.output, "stdout");
    fs.name_descriptor(descriptors.error, "stderr");
  }
  ~TestConsole() {
    ::close(descriptors.input);
    ::close(descriptors.output);
    ::close(descriptors.error);
  }

  std::string output() const { return streams_.read_file("stdout"); }
  std::string error_output() const { return streams_.read_file("stderr"); }

  TempDirectory work;
  TestFileSystem fs;
  ConsoleDescriptors descriptors;

 private:
  TempDirectory streams_;
};

}  // namespace unitsplit
