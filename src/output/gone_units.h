// --replace: the units the last split made that this one does not. The old
// LIB.CMD lists the last split's objects; it is opened before this run
// replaces it, and read through that descriptor once the split is whole,
// when every object this run listed is known. Nothing is removed: the
// objects that are gone are named, for the user to decide.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/name_set.h"
#include "output/unit_listener.h"
#include "records/files.h"

namespace unitsplit {

class GoneUnits final : public UnitListener {
 public:
  explicit GoneUnits(Files& files) : files_(files) {}
  GoneUnits(const GoneUnits&) = delete;
  GoneUnits& operator=(const GoneUnits&) = delete;
  ~GoneUnits() override;

  // Opens the old LIB.CMD, if there is one that can be read; before it is
  // replaced.
  void open();

  void unit_started(const UnitStart& unit) override;
  void unit_closed(const UnitClose&) override;
  void split_ended(const SplitSummary& summary) override;

  // How many objects of the old list this split did not make, and their
  // names, ", " between them, as many as the room takes.
  std::int64_t gone() const { return gone_; }
  std::string_view names() const { return {names_.data(), names_length_}; }

 private:
  void take_line(std::string_view line);
  void note_gone(std::string_view object);

  static constexpr int kListed = 0;  // the one directory of the name set

  Files& files_;
  int old_ = -1;
  NameSet listed_;
  std::array<char, 128> open_object_{};
  std::size_t open_object_length_ = 0;
  std::int64_t gone_ = 0;
  std::array<char, 4000> names_{};
  std::size_t names_length_ = 0;
};

}  // namespace unitsplit
