// LIB.CMD, the object-library manager's response file. Its last line is left
// open between steps: each step ends the line the one before began.
#pragma once

#include <cstddef>

#include "analysis/unit_file_name.h"
#include "records/field.h"
#include "records/files.h"
#include "records/output_file.h"

namespace unitsplit {

constexpr std::size_t kLibraryNameWidth = 40;
using LibraryName = Field<kLibraryNameWidth>;

constexpr std::string_view kResponseFileName = "LIB.CMD";

class ResponseFile {
 public:
  explicit ResponseFile(Files& files) : files_(files) {}
  ResponseFile(const ResponseFile&) = delete;
  ResponseFile& operator=(const ResponseFile&) = delete;

  // Opens LIB.CMD to be replaced by this run's text.
  void open() { files_.replace(file_, kResponseFileName); }
  // The library's name, and the answer that creates it.
  void begin(const LibraryName& library_name);
  // A name shorter than the 12-character field is blank-filled to it.
  void add_object(std::string_view object_file_name);
  // Ends the list and answers the library manager's last questions.
  void finish();

 private:
  Files& files_;
  OutputFile file_;
};

}  // namespace unitsplit
