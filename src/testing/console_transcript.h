// For tests: a run's console transcript read back, its progress lines as
// the units they report. Every test that reads the units from what a run
// showed reads them here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unitsplit {

// The count in a right-aligned field of digits after blanks, or -1 when
// the field holds no count.
inline long count_in_field(std::string_view field) {
  std::size_t at = field.find_first_not_of(' ');
  if (at == std::string_view::npos) return -1;
  long count = 0;
  for (; at < field.size(); ++at) {
    if (field[at] < '0' || field[at] > '9') return -1;
    count = count * 10 + (field[at] - '0');
  }
  return count;
}

// `text` as records each ended by CR LF, or nothing when text is left
// after the last CR LF.
inline std::optional<std::vector<std::string>> crlf_records(std::string_view text) {
  std::vector<std::string> records;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    records.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return records;
}

struct ShownUnit {
  long number = 0;
  std::string file;
  long lines = 0;
};

// "    1. Writing NAME.FOR          4 lines": the number in five columns,
// the file name blank-filled to 12 columns or as long as it is, the count
// of lines in seven. Nothing for a record that is no such line.
inline std::optional<ShownUnit> progress_line(std::string_view record) {
  constexpr std::string_view kWriting = ". Writing ";
  constexpr std::string_view kLines = " lines";
  constexpr std::size_t kName = 5 + kWriting.size();
  constexpr std::size_t kCount = 7 + kLines.size();
  if (record.size() < kName + 12 + kCount || record.substr(5, kWriting.size()) != kWriting || !record.ends_with(kLines))
    return std::nullopt;
  ShownUnit unit;
  unit.number = count_in_field(record.substr(0, 5));
  unit.lines = count_in_field(record.substr(record.size() - kCount, 7));
  std::string_view file = record.substr(kName, record.size() - kCount - kName);
  while (!file.empty() && file.back() == ' ') file.remove_suffix(1);
  unit.file = file;
  if (unit.number < 0 || unit.lines < 0 || unit.file.empty()) return std::nullopt;
  return unit;
}

// The units of the progress lines among the whole records of `console`, in
// the order shown.
inline std::vector<ShownUnit> units_shown(std::string_view console) {
  std::vector<ShownUnit> units;
  while (!console.empty()) {
    const std::size_t end = console.find("\r\n");
    if (end == std::string_view::npos) break;
    if (const std::optional<ShownUnit> unit = progress_line(console.substr(0, end))) units.push_back(*unit);
    console.remove_prefix(end + 2);
  }
  return units;
}

}  // namespace unitsplit
