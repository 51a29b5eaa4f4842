#include "output/gone_units.h"

#include <fcntl.h>

#include <algorithm>

#include "output/response_file.h"

namespace unitsplit {

GoneUnits::~GoneUnits() {
  if (old_ >= 0) files_.file_system().close(old_);
}

void GoneUnits::open() { old_ = files_.open_to_read(kResponseFileName); }

void GoneUnits::unit_started(const UnitStart& unit) {
  open_object_length_ = unit.object.view().copy(open_object_.data(), open_object_.size());
}

// With no old list there is nothing to compare with, and nothing to keep.
void GoneUnits::unit_closed(const UnitClose&) {
  if (old_ >= 0) listed_.add(kListed, std::string_view(open_object_.data(), open_object_length_));
}

// An object line is "+NAME", blank-filled, and " &" but for the last.
void GoneUnits::take_line(std::string_view line) {
  if (line.empty() || line[0] != '+') return;
  line.remove_prefix(1);
  const std::size_t end = line.find_first_of(" \r");
  const std::string_view object = line.substr(0, end);
  if (!object.empty() && !listed_.contains(kListed, object)) note_gone(object);
}

void GoneUnits::note_gone(std::string_view object) {
  gone_ += 1;
  constexpr std::string_view kBetween = ", ";
  const std::size_t room = names_.size() - names_length_;
  const std::size_t needed = object.size() + (names_length_ > 0 ? kBetween.size() : 0);
  if (needed > room) return;
  if (names_length_ > 0) names_length_ += kBetween.copy(names_.data() + names_length_, kBetween.size());
  names_length_ += object.copy(names_.data() + names_length_, object.size());
}

// Read in blocks; a line longer than any object line could be is passed
// over. A failure to read the old list only loses the hint.
void GoneUnits::split_ended(const SplitSummary& summary) {
  if (old_ < 0 || summary.end != SplitEnd::Whole) return;
  FileSystem& fs = files_.file_system();
  char block[16 * 1024];
  std::array<char, 256> line{};
  std::size_t length = 0;
  bool too_long = false;
  for (;;) {
    const ssize_t n = fs.read(old_, block, sizeof block);
    if (n <= 0) break;
    for (const char c : std::string_view(block, static_cast<std::size_t>(n))) {
      if (c == '\n') {
        if (!too_long) take_line(std::string_view(line.data(), length));
        length = 0;
        too_long = false;
      } else if (length < line.size()) {
        line[length++] = c;
      } else {
        too_long = true;
      }
    }
  }
  if (!too_long) take_line(std::string_view(line.data(), length));
}

}  // namespace unitsplit
