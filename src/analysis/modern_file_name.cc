/*
 * Forms a file name by appending the cut name, an optional number and an extension, in that order,
 * to one fixed array that starts empty.
 */
#include "analysis/modern_file_name.h"

#include <algorithm>

namespace unitsplit {

namespace {

class NameBuilder {
 public:
  void add(std::string_view text) {
    // Takes only what still fits and drops the rest, so the array is never overrun.
    const std::size_t n = std::min(text.size(), name_.chars.size() - name_.length);
    std::copy_n(text.begin(), n, name_.chars.begin() + name_.length);
    name_.length = static_cast<std::uint8_t>(name_.length + n);
  }
  // Needs 0 to 999: 7 gives ".007", but 1000 would give a first digit past '9'.
  void add_number(int number) {
    const char digits[] = {'.', static_cast<char>('0' + number / 100),
                           static_cast<char>('0' + number / 10 % 10),
                           static_cast<char>('0' + number % 10)};
    add(std::string_view(digits, sizeof digits));
  }
  ModernFileName done() const { return name_; }

 private:
  ModernFileName name_;
};

std::string_view whole_name(std::string_view name) {
  return name.substr(0, std::min(name.size(), kModernNameLength));
}

}  // namespace

ModernFileName modern_unit_file_name(std::string_view name, int number, SourceForm form) {
  NameBuilder b;
  b.add(whole_name(name));
  // The clamp keeps the number within three digits: 5000 becomes ".999".
  if (number != 0) b.add_number(std::clamp(number, 1, kMaxFileNumber));
  b.add(form == SourceForm::Free ? ".F90" : ".FOR");
  return b.done();
}

ModernFileName modern_object_file_name(std::string_view name) {
  NameBuilder b;
  b.add(whole_name(name));
  b.add(".OBJ");
  return b.done();
}

}  // namespace unitsplit
