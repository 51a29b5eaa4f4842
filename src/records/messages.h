// The catalogue of everything unitsplit shows on the console. Each message is
// a record built from its fields; its first character is the control column,
// which the console rule consumes and never shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/field.h"

namespace unitsplit {

struct Record {
  char text[64];
  std::size_t length = 0;
  bool leave_open = false;

  std::string_view view() const { return std::string_view(text, length); }
};

constexpr std::size_t kFileNameFieldWidth = 12;  // "ABCDEFGH.FOR"

Record msg_prompt();
Record msg_too_many_leading(std::int64_t limit);
Record msg_writing(std::int64_t units_written, const Field<kFileNameFieldWidth>& unit_file_name);
Record msg_unit_lines(std::int64_t unit_lines);
Record msg_too_many_conflicts(const Field<kFileNameFieldWidth>& unit_file_name, std::size_t name_length);
Record msg_summary(std::int64_t lines_read, std::int64_t units_written);

// Stop texts: shown as they stand, with no control column.
constexpr std::string_view stop_end_of_file = "  End of file";
constexpr std::string_view stop_blank_name = " Blank file name";
// What the stop routine shows when it is given no text of its own.
constexpr std::string_view kPlainStopText = "Stop - Program terminated.";

}  // namespace unitsplit
