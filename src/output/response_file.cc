#include "output/response_file.h"

namespace unitsplit {

namespace {

// The width of an object file name of the card rules, "ABCDEFGH.OBJ".
constexpr std::size_t kObjectNameWidth = 12;

}  // namespace

void ResponseFile::begin(const LibraryName& library_name) {
  if (left_alone_) return;
  file_.write_text(library_name.view());
  for (std::size_t n = library_name.length; n < kLibraryNameWidth; ++n) file_.write_text(" ");
  file_.end_line();
  file_.write_text("Y ");  // yes, create the library
}

void ResponseFile::add_object(std::string_view object_file_name) {
  if (left_alone_) return;
  file_.write_text(" &");  // the list goes on
  file_.end_line();
  file_.write_text("+");
  file_.write_text(object_file_name);
  for (std::size_t n = object_file_name.size(); n < kObjectNameWidth; ++n) file_.write_text(" ");
}

void ResponseFile::finish() {
  if (left_alone_) return;
  file_.end_line();
  // Empty answers to the questions the library manager has left.
  file_.end_line();
  file_.end_line();
  file_.mark_whole();
}

}  // namespace unitsplit
