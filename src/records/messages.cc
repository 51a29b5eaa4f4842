/*
 * Each function chains pieces onto a fresh builder, which appends them to one fixed-size record
 * and returns it by value, so no message shares state with another. Order matters: whatever is
 * appended first supplies the control column.
 */
#include "records/messages.h"

#include <cstring>

#include "records/int_field.h"

namespace unitsplit {

namespace {

class MessageBuilder {
 public:
  // Text that does not fit is cut at the capacity, so length never exceeds it and the subtraction
  // here cannot wrap.
  MessageBuilder& text(std::string_view s) {
    s = s.substr(0, Message::kCapacity - message_.length);
    std::memcpy(message_.text + message_.length, s.data(), s.size());
    message_.length += s.size();
    return *this;
  }
  MessageBuilder& integer(std::size_t width, std::int64_t value) {
    // A number is left out whole rather than cut, since part of its digits would read as another
    // value.
    if (width > Message::kCapacity - message_.length) return *this;
    put_integer(message_.text + message_.length, width, value);
    message_.length += width;
    return *this;
  }
  Message open() {
    message_.leave_open = true;
    return message_;
  }
  Message done() { return message_; }

 private:
  Message message_;
};

}  // namespace

Message msg_prompt() {
  return MessageBuilder().text(" ").text("Name of Fortran file to be split? ").done();
}

Message msg_too_many_leading(std::int64_t limit) {
  return MessageBuilder().text(" More than").integer(5, limit).text(" leading comments").done();
}

Message msg_writing(std::int64_t units_written, std::string_view unit_file_name) {
  // The first of the number's six columns is the control column, leaving five to show.
  return MessageBuilder().integer(6, units_written).text(". Writing ").text(unit_file_name).open();
}

Message msg_unit_lines(std::int64_t unit_lines) {
  return MessageBuilder().integer(7, unit_lines).text(" lines").done();
}

// With "ABC.FOR" and a name_length of 3, the four characters "ABC." are kept and the message ends
// in "ABC.*".
Message msg_too_many_conflicts(std::string_view unit_file_name, std::size_t name_length) {
  // The name and its point, then a wild card for every extension tried.
  return MessageBuilder()
      .text(" ")
      .text(" Too many conflicting filenames: ")
      .text(unit_file_name.substr(0, name_length + 1))
      .text("*")
      .done();
}

Message msg_summary(std::int64_t lines_read, std::int64_t units_written) {
  return MessageBuilder().integer(8, lines_read).text(" lines read").integer(6, units_written).text(" routines").done();
}

}  // namespace unitsplit
