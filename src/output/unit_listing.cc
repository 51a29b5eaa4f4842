/*
 * Gathers one text entry for each closed unit and, when the split ends, writes them all as text
 * columns or as a JSON array. Facts told before a unit starts wait in pending_, move to
 * open_facts_ at its start, and are joined to the entry at its close. Each finished entry goes to
 * entries_ behind its length, and the writers walk the store from offset 0. Nothing is listed
 * before split_ended.
 */
#include "output/unit_listing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "catalogue/messages.h"

namespace unitsplit {

namespace {

// The entries take a few hundred units in memory; past that they spill.
constexpr std::size_t kArenaSize = 64 * 1024;

// Fields of an entry, and the names within its lists, are parted by bytes
// no name holds.
constexpr char kField = '\x1f';
constexpr char kInList = ' ';
// File names may hold blanks: the included files are parted by this.
constexpr char kInFileList = '\x1e';

constexpr std::size_t kColumns = 7;

// The order of the fields in a stored entry. fields_of assigns them by position alone, so
// unit_started and unit_closed must write them in this order.
enum Part : std::size_t { Number, Kind, Name, File, First, Last, Lines, Object, Defines, Uses, Includes, kFieldCount };

using Fields = std::array<std::string_view, kFieldCount>;

// The views point into `entry`, so they hold only until that string is read into again. Fields
// missing at the end come out empty.
Fields fields_of(std::string_view entry) {
  Fields fields{};
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const std::size_t end = entry.find(kField);
    fields[i] = entry.substr(0, end);
    entry = end == std::string_view::npos ? std::string_view() : entry.substr(end + 1);
  }
  return fields;
}

void add_field(std::string& entry, std::string_view text) {
  entry.append(text);
  entry.push_back(kField);
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8_length(std::string_view text) {
  // `text` must not be empty, as its first byte is read before any check of the size.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the second byte's range
  if (lead < 0x80) return 1;
  // The leads 0xc0 and 0xc1 are left out because they could only begin overlong forms, so they
  // fall through to length 0, as a lone continuation byte does.
  if (lead >= 0xc2 && lead <= 0xdf) length = 2;
  if (lead >= 0xe0 && lead <= 0xef) length = 3;
  if (lead >= 0xf0 && lead <= 0xf4) length = 4;
  if (lead == 0xe0) low = 0xa0;   // no overlong form
  if (lead == 0xed) high = 0x9f;  // no surrogate
  if (lead == 0xf0) low = 0x90;
  if (lead == 0xf4) high = 0x8f;  // nothing past U+10FFFF
  if (length == 0 || text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  return length;
}

void append_escape(std::string& out, unsigned char c) {
  constexpr char kHex[] = "0123456789abcdef";
  out.append("\\u00");
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 0xf]);
}

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  append_json_string_text(out, text);
  out.push_back('"');
}

// An empty `names` gives [], and "A B" parted by a blank gives ["A", "B"].
void append_json_list(std::string& out, std::string_view names, char parted_by = kInList) {
  out.push_back('[');
  for (bool first = true; !names.empty(); first = false) {
    const std::size_t end = names.find(parted_by);
    if (!first) out.append(", ");
    append_json_string(out, names.substr(0, end));
    names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
  }
  out.push_back(']');
}

void pad(std::string& out, std::size_t width, std::size_t used) {
  if (used < width) out.append(width - used, ' ');
}

constexpr std::array<std::string_view, kColumns> kHeader = {"NUMBER", "KIND", "NAME", "FILE", "FIRST", "LAST", "LINES"};

}  // namespace

// A SeparateProcedure leaves the switch and gets the word after it. The words appear in both forms
// of the list.
std::string_view kind_word(UnitKind kind) {
  switch (kind) {
    case UnitKind::MainProgram:
    case UnitKind::Program: return "program";
    case UnitKind::Subroutine: return "subroutine";
    case UnitKind::Function: return "function";
    case UnitKind::BlockData: return "block data";
    case UnitKind::Module: return "module";
    case UnitKind::Submodule: return "submodule";
    case UnitKind::SeparateProcedure: break;
  }
  return "procedure";
}

// Takes one character a turn: a quote or backslash gets a backslash, a control or invalid byte is
// escaped, and a valid sequence is copied whole.
void append_json_string_text(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    const std::size_t length = utf8_length(text);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || length == 0) {
      append_escape(out, c);
    } else {
      out.append(text.substr(0, length));
    }
    // An invalid byte has length 0; stepping over at least one byte keeps the loop from standing
    // still.
    text.remove_prefix(std::max<std::size_t>(length, 1));
  }
}

UnitListing::UnitListing(FileSystem& fs, const Files& files, Console& console, ListForm form, bool module_facts)
    : console_(console), form_(form), module_facts_(module_facts), entries_(fs, files, kArenaSize) {}

// Copies what it needs out of `unit` as text, so none of its views has to outlive the call. The
// object goes in last, although the finished entry has two more fields before it.
void UnitListing::unit_started(const UnitStart& unit) {
  open_entry_.clear();
  add_field(open_entry_, std::to_string(unit.number));
  add_field(open_entry_, kind_word(unit.kind));
  add_field(open_entry_, unit.name);
  add_field(open_entry_, unit.file.view());
  add_field(open_entry_, std::to_string(unit.first_line));
  add_field(open_entry_, unit.object.view());
  open_facts_ = std::move(pending_);
  // A vector that was moved from has no promised content, so it is emptied before the next facts
  // go in.
  pending_.clear();
  facts_open_ = true;
}

// From here on facts wait for the next unit, while open_facts_ stays as it is until unit_closed.
// Clearing pending_ drops facts told for a unit that never started, which would otherwise go to
// the next one.
void UnitListing::statements_ended() {
  facts_open_ = false;
  pending_.clear();
}

// The entry's fields in their order: the last line and the count go before
// the object, which unit_started kept last.
void UnitListing::unit_closed(const UnitClose& unit) {
  // Finds where the object begins: the search starts just before the closing mark, so it stops at
  // the mark in front of the object. In an entry of 35 bytes whose object takes bytes 26 to 33, it
  // starts at 33, finds the mark at 25 and gives 26.
  const std::size_t object_at = open_entry_.rfind(kField, open_entry_.size() - 2) + 1;
  std::string entry = open_entry_.substr(0, object_at);
  add_field(entry, std::to_string(unit.last_line));
  add_field(entry, std::to_string(unit.lines));
  entry.append(std::string_view(open_entry_).substr(object_at));
  // The tags run in the order of Defines, Uses and Includes. Each list gets its closing mark even
  // when it is empty, so the later ones keep their positions.
  for (char tag : {'D', 'U', 'I'}) {
    bool first = true;
    for (const Fact& fact : open_facts_) {
      if (fact[0] != tag) continue;
      if (!first) entry.push_back(tag == 'I' ? kInFileList : kInList);
      entry.append(std::string_view(fact).substr(1));
      first = false;
    }
    entry.push_back(kField);
  }
  // The store is a plain run of bytes, so the length in front tells read_entry where an entry
  // ends. It is in the machine's own byte order, and read_entry copies it back the same way.
  const auto length = static_cast<std::uint32_t>(entry.size());
  char prefix[sizeof length];
  std::memcpy(prefix, &length, sizeof length);
  entries_.append(std::string_view(prefix, sizeof length));
  entries_.append(entry);
  open_facts_.clear();
}

// The tag is part of what is compared, so a name both defined and used is kept once in each list.
void UnitListing::keep(char tag, std::string_view name) {
  std::vector<Fact>& facts = facts_open_ ? open_facts_ : pending_;
  Fact fact(1, tag);
  fact.append(name);
  // A module used in each procedure of a unit is listed once.
  if (std::find(facts.begin(), facts.end(), fact) == facts.end()) facts.push_back(std::move(fact));
}

void UnitListing::defines_module(std::string_view name) { keep('D', name); }

// A submodule is known by its ancestor and its name, and needs its parent:
// the ancestor module, or the ancestor's submodule of that name.
void UnitListing::defines_submodule(std::string_view ancestor, std::string_view parent, std::string_view name) {
  // With ancestor M, parent P and name S, the unit defines M:S and uses M:P; without a parent it
  // uses M.
  keep('D', std::string(ancestor) + ":" + std::string(name));
  keep('U', parent.empty() ? std::string(ancestor) : std::string(ancestor) + ":" + std::string(parent));
}

void UnitListing::uses_module(std::string_view name) { keep('U', name); }

void UnitListing::includes_file(std::string_view name) {
  // A name that holds the entry's own marks cannot be kept in it.
  if (name.find(kField) != std::string_view::npos || name.find(kInFileList) != std::string_view::npos) return;
  keep('I', name);
}

// Reads the entry at `offset` and moves past it only once it is whole: one of 40 bytes at 0 leaves
// the offset at 44. False ends the callers' loops.
bool UnitListing::read_entry(std::uint64_t& offset, std::string& entry) {
  std::uint32_t length = 0;
  char prefix[sizeof length];
  if (entries_.read(offset, prefix, sizeof prefix) != sizeof prefix) return false;
  std::memcpy(&length, prefix, sizeof length);
  entry.resize(length);
  std::size_t got = 0;
  // A read may give fewer bytes than asked for, so it is repeated until the entry is full.
  while (got < length) {
    const std::size_t n = entries_.read(offset + sizeof prefix + got, entry.data() + got, length - got);
    if (n == 0) return false;
    got += n;
  }
  offset += sizeof prefix + length;
  return true;
}

// The list is written however the split ended, so the units closed before a limit are still shown;
// the reason follows as an error.
void UnitListing::split_ended(const SplitSummary& summary) {
  if (form_ == ListForm::Json)
    write_json();
  else
    write_columns();
  Message why;
  switch (summary.end) {
    case SplitEnd::Whole: return;
    case SplitEnd::TooManyLeading: why = msg_too_many_leading(summary.limit); break;
    case SplitEnd::TooManyConflicts: why = msg_too_many_conflicts(summary.conflicting); break;
    case SplitEnd::TooDeep: why = msg_nesting_too_deep(summary.limit, summary.line); break;
  }
  std::string_view text = why.view();
  // Drops the message's first character, whatever it is, and the blanks after it, since the search
  // starts at index 1. If nothing else follows, min keeps the cut within the text.
  text.remove_prefix(std::min(text.find_first_not_of(' ', 1), text.size()));
  console_.write_error("unitsplit: " + std::string(text) + "\n");
}

// Text columns to the left, numbers to the right, two blanks between.
void UnitListing::write_columns() {
  constexpr std::array<Part, kColumns> kShown = {Number, Kind, Name, File, First, Last, Lines};
  std::array<std::size_t, kColumns> width{};
  // The widths depend on every entry, so the store is read twice: once to measure, starting from
  // the headings, and once to write.
  for (std::size_t i = 0; i < kShown.size(); ++i) width[i] = kHeader[i].size();
  std::string entry;
  for (std::uint64_t at = 0; read_entry(at, entry);) {
    const Fields f = fields_of(entry);
    for (std::size_t i = 0; i < kShown.size(); ++i) width[i] = std::max(width[i], f[kShown[i]].size());
  }
  const auto row = [&](const std::array<std::string_view, kColumns>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Column 0 and columns 4 to 6 hold numbers and are padded in front: in a width of 6, "12"
      // gets four blanks before it. These indexes must follow kShown and kHeader if a column
      // moves.
      const bool number = i == 0 || i >= 4;
      if (i > 0) line.append("  ");
      if (number) pad(line, width[i], cells[i].size());
      line.append(cells[i]);
      if (!number) pad(line, width[i], cells[i].size());
    }
    line.push_back('\n');
    console_.write_raw(line);
  };
  row(kHeader);
  for (std::uint64_t at = 0; read_entry(at, entry);) {
    const Fields f = fields_of(entry);
    std::array<std::string_view, kColumns> cells{};
    for (std::size_t i = 0; i < kShown.size(); ++i) cells[i] = f[kShown[i]];
    row(cells);
  }
}

// Builds and writes one object at a time, so only one entry is in memory as text. The number
// fields were made by to_string and go out without quotes.
void UnitListing::write_json() {
  std::string entry, out;
  bool first = true;
  console_.write_raw("[");
  for (std::uint64_t at = 0; read_entry(at, entry); first = false) {
    const Fields f = fields_of(entry);
    // The comma goes before each object but the first, so none is left after the last.
    out.assign(first ? "\n  {" : ",\n  {");
    out.append("\"number\": ").append(f[Number]);
    out.append(", \"kind\": ");
    append_json_string(out, f[Kind]);
    out.append(", \"name\": ");
    append_json_string(out, f[Name]);
    out.append(", \"file\": ");
    append_json_string(out, f[File]);
    out.append(", \"first_line\": ").append(f[First]);
    out.append(", \"last_line\": ").append(f[Last]);
    out.append(", \"lines\": ").append(f[Lines]);
    out.append(", \"object\": ");
    append_json_string(out, f[Object]);
    // Without module facts the three keys are left out; with them, an empty list means that none
    // was kept for the unit.
    if (module_facts_) {
      out.append(", \"defines\": ");
      append_json_list(out, f[Defines]);
      out.append(", \"uses\": ");
      append_json_list(out, f[Uses]);
      out.append(", \"includes\": ");
      append_json_list(out, f[Includes], kInFileList);
    }
    out.push_back('}');
    console_.write_raw(out);
  }
  // With no entries `first` is still true, and the output is [] on one line.
  console_.write_raw(first ? "]\n" : "\n]\n");
}

}  // namespace unitsplit
