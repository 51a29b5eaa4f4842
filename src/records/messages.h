// The catalogue of everything unitsplit shows on the console. Each message is
// a record built from its fields; its first character is the control column,
// which the console rule consumes and never shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>


namespace unitsplit {

// A console record of the catalogue, control column first.
struct Message {
  static constexpr std::size_t kCapacity = 160;  // room for the longest file name
  char text[kCapacity];
  std::size_t length = 0;
  bool leave_open = false;

  std::string_view view() const { return std::string_view(text, length); }
};

Message msg_prompt();
Message msg_too_many_leading(std::int64_t limit);
// `unit_file_name` is the whole blank-filled file name field.
Message msg_writing(std::int64_t units_written, std::string_view unit_file_name);
Message msg_unit_lines(std::int64_t unit_lines);
// The unit's name and its point come first in `unit_file_name`.
Message msg_too_many_conflicts(std::string_view unit_file_name, std::size_t name_length);
Message msg_summary(std::int64_t lines_read, std::int64_t units_written);

// Stop texts: shown as they stand, with no control column.
constexpr std::string_view stop_end_of_file = "  End of file";
constexpr std::string_view stop_blank_name = " Blank file name";
// What the stop routine shows when it is given no text of its own.
constexpr std::string_view kPlainStopText = "Stop - Program terminated.";

}  // namespace unitsplit
