// LIB.CMD, the object-library manager's response file. Its last line is left
// open between steps: each step ends the line the one before began.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "analysis/unit_file_name.h"
#include "output/unit_listener.h"
#include "records/field.h"
#include "records/files.h"
#include "records/output_file.h"

namespace unitsplit {

// The library's name is written whole, blank-filled to this width when it is
// shorter, so that names of up to 40 characters keep their layout.
constexpr std::size_t kLibraryNameWidth = 40;

// A path and ".LIB".
struct LibraryName {
  static constexpr std::size_t kCapacity = 4096 + 4;

  LibraryName() = default;
  explicit LibraryName(std::string_view text) : length(text.copy(chars.data(), kCapacity)) {}
  std::string_view view() const { return {chars.data(), length}; }

  std::array<char, kCapacity> chars;
  std::size_t length = 0;
};

constexpr std::string_view kResponseFileName = "LIB.CMD";

// As a listener it lists each unit once its file is whole: a run that fails
// while the file is open removes it, and then lists no file that is not
// there; a whole split ends the list.
class ResponseFile final : public UnitListener {
 public:
  explicit ResponseFile(Files& files) : files_(files) {}
  ResponseFile(const ResponseFile&) = delete;
  ResponseFile& operator=(const ResponseFile&) = delete;

  // A run that writes only some of the units (--only) leaves LIB.CMD exactly
  // as it was: a partial list would lose the entries of the others. Every
  // step below then does nothing.
  void leave_alone() { left_alone_ = true; }
  // --replace: LIB.CMD takes the old one's place only when the split is
  // whole, as the old one lists the files of a whole split that all stay;
  // after a failure or a stop the old one is left as it was.
  void replace_only_when_whole() { whole_only_ = true; }
  // Opens LIB.CMD to be replaced by this run's text.
  void open() {
    if (left_alone_) return;
    if (whole_only_) {
      files_.replace_whole(file_, kResponseFileName);
    } else {
      files_.replace(file_, kResponseFileName);
    }
  }
  // The library's name, whole and blank-filled to 40, and the answer that
  // creates the library.
  void begin(const LibraryName& library_name);
  // A name shorter than the 12-character field is blank-filled to it.
  void add_object(std::string_view object_file_name);
  // Ends the list and answers the library manager's last questions.
  void finish();

  void unit_started(const UnitStart& unit) override {
    open_object_length_ = unit.object.view().copy(open_object_.data(), open_object_.size());
  }
  void unit_closed(const UnitClose&) override { add_object({open_object_.data(), open_object_length_}); }
  void split_ended(const SplitSummary& summary) override {
    if (summary.end == SplitEnd::Whole) finish();
  }

 private:
  Files& files_;
  OwnedOutputFile<> file_;
  bool left_alone_ = false;
  bool whole_only_ = false;
  // The open unit's entry, to be listed once its file is whole.
  std::array<char, kUnitFileNameCapacity> open_object_{};
  std::size_t open_object_length_ = 0;
};

}  // namespace unitsplit
