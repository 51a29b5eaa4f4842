// The console's account of the split: a line for each unit written, its
// number and file, ended by its count of lines once the file is whole; then
// the summary, or the message of the limit that stopped the split.
#pragma once

#include "output/unit_listener.h"
#include "records/console.h"

namespace unitsplit {

class ConsoleTranscript final : public UnitListener {
 public:
  explicit ConsoleTranscript(Console& console) : console_(console) {}

  void unit_started(const UnitStart& unit) override;
  void unit_closed(const UnitClose& unit) override;
  void unit_abandoned(const UnitClose& unit) override { unit_closed(unit); }
  void split_ended(const SplitSummary& summary) override;

 private:
  Console& console_;
};

}  // namespace unitsplit
