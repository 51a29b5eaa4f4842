#include "analysis/unit_file_name.h"

#include <algorithm>
#include <iterator>

namespace unitsplit {

namespace {

class NameBuilder {
 public:
  explicit NameBuilder(std::string_view name) { add(name.substr(0, std::min(name.size(), kWholeNameLength))); }
  NameBuilder& add(std::string_view text) {
    const std::size_t n = std::min(text.size(), name_.chars.size() - name_.length);
    std::copy_n(text.begin(), n, name_.chars.begin() + name_.length);
    name_.length = static_cast<std::uint8_t>(name_.length + n);
    return *this;
  }
  // ".001" to ".999".
  NameBuilder& add_number(int number) {
    number = std::clamp(number, 1, kMaxFileNumber);
    const char digits[] = {'.', static_cast<char>('0' + number / 100), static_cast<char>('0' + number / 10 % 10),
                           static_cast<char>('0' + number % 10)};
    return add(std::string_view(digits, sizeof digits));
  }
  UnitFileName done() const { return name_; }

 private:
  UnitFileName name_;
};

constexpr std::string_view kDeviceNames[] = {"CON",  "USER", "PRN",  "AUX",  "NUL",  "ERR",
                                             "LINE", "COM1", "LPT1", "LPT2", "LPT3", "LPT4"};

}  // namespace

bool is_device_name(std::string_view file_name) {
  const std::size_t point = file_name.rfind('.');
  const std::string_view base = point == std::string_view::npos ? file_name : file_name.substr(0, point);
  return std::find(std::begin(kDeviceNames), std::end(kDeviceNames), base) != std::end(kDeviceNames);
}

UnitFileName card_unit_file_name(std::string_view name, int number) {
  NameBuilder b(name);
  if (number == 0) return b.add(".FOR").done();
  return b.add_number(number).done();
}

UnitFileName modern_unit_file_name(std::string_view name, int number, SourceForm form) {
  NameBuilder b(name);
  if (number != 0) b.add_number(number);
  return b.add(form == SourceForm::Free ? ".F90" : ".FOR").done();
}

UnitFileName object_file_name(std::string_view name) { return NameBuilder(name).add(".OBJ").done(); }

// ".OBJ" takes the place of the extension, which is as long.
UnitFileName modern_object_file_name(const UnitFileName& unit_file) {
  constexpr std::string_view kObject = ".OBJ";
  const std::string_view file = unit_file.view();
  UnitFileName object = unit_file;
  const std::size_t base = std::min({file.rfind('.'), file.size(), object.chars.size() - kObject.size()});
  std::copy(kObject.begin(), kObject.end(), object.chars.begin() + base);
  object.length = static_cast<std::uint8_t>(base + kObject.size());
  return object;
}

}  // namespace unitsplit
