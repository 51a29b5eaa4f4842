#include "records/messages.h"

#include <cstring>

#include "records/int_field.h"

namespace unitsplit {

namespace {

class RecordBuilder {
 public:
  RecordBuilder& text(std::string_view s) {
    std::memcpy(record_.text + record_.length, s.data(), s.size());
    record_.length += s.size();
    return *this;
  }
  RecordBuilder& integer(std::size_t width, std::int64_t value) {
    put_integer(record_.text + record_.length, width, value);
    record_.length += width;
    return *this;
  }
  Record open() {
    record_.leave_open = true;
    return record_;
  }
  Record done() { return record_; }

 private:
  Record record_;
};

}  // namespace

Record msg_prompt() {
  return RecordBuilder().text(" ").text("Name of Fortran file to be split? ").done();
}

Record msg_too_many_leading(std::int64_t limit) {
  return RecordBuilder().text(" More than").integer(5, limit).text(" leading comments").done();
}

Record msg_writing(std::int64_t units_written, const Field<kFileNameFieldWidth>& unit_file_name) {
  return RecordBuilder().integer(6, units_written).text(". Writing ").text(view(unit_file_name)).open();
}

Record msg_unit_lines(std::int64_t unit_lines) {
  return RecordBuilder().integer(7, unit_lines).text(" lines").done();
}

Record msg_too_many_conflicts(const Field<kFileNameFieldWidth>& unit_file_name, std::size_t name_length) {
  // The name and its point, then a wild card for every extension tried.
  return RecordBuilder()
      .text(" ")
      .text(" Too many conflicting filenames: ")
      .text(view(unit_file_name).substr(0, name_length + 1))
      .text("*")
      .done();
}

Record msg_summary(std::int64_t lines_read, std::int64_t units_written) {
  return RecordBuilder().integer(8, lines_read).text(" lines read").integer(6, units_written).text(" routines").done();
}

}  // namespace unitsplit
