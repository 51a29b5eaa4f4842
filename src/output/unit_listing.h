// The listing (--list): one entry for each unit a run would write, kept
// while the split goes on, in the same memory however many units there are,
// and written on the console's output when the split ends: as aligned
// columns under a header, or as one JSON array.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/unit_listener.h"
#include "records/console.h"
#include "records/files.h"
#include "records/spill_store.h"

namespace unitsplit {

enum class ListForm : std::uint8_t { None, Columns, Json };

// The word the listing gives a unit's kind: program, subroutine, function,
// block data, module, submodule.
std::string_view kind_word(UnitKind kind);

// `text` as the contents of a JSON string: '"', '\' and control characters
// escaped, and each byte that is no part of valid UTF-8 as \u00XX.
void append_json_string_text(std::string& out, std::string_view text);

class UnitListing final : public UnitListener {
 public:
  // With `module_facts`, each JSON entry also lists the modules the unit
  // defines and uses, and the files it includes, as the source names them.
  UnitListing(FileSystem& fs, const Files& files, Console& console, ListForm form, bool module_facts);
  UnitListing(const UnitListing&) = delete;
  UnitListing& operator=(const UnitListing&) = delete;

  bool wants_module_facts() const override { return module_facts_; }
  void unit_started(const UnitStart& unit) override;
  void unit_passed_over() override { pending_.clear(); }
  void statements_ended() override;
  void unit_closed(const UnitClose& unit) override;
  // Listed as far as it was read, as the console shows it.
  void unit_abandoned(const UnitClose& unit) override { unit_closed(unit); }
  // The listing of the units whole so far; a stop at a limit is told on the
  // error output after it, since the listing takes the console's place.
  void split_ended(const SplitSummary& summary) override;
  void defines_module(std::string_view name) override;
  void defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) override;
  void uses_module(std::string_view name) override;
  void includes_file(std::string_view name) override;

 private:
  // A fact: 'D' a definition, 'U' a use, 'I' an included file, and the
  // name.
  using Fact = std::string;

  void keep(char tag, std::string_view name);
  void write_columns();
  void write_json();
  // The entries in the order kept: false past the last.
  bool read_entry(std::uint64_t& offset, std::string& entry);

  Console& console_;
  ListForm form_;
  bool module_facts_;
  SpillStore entries_;
  // The open unit's start, as the fields of its entry, and its facts; the
  // facts told while no unit's statements are open, for the unit they lead.
  std::string open_entry_;
  std::vector<Fact> open_facts_;
  bool facts_open_ = false;
  std::vector<Fact> pending_;
};

}  // namespace unitsplit
