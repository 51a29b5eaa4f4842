/*
 * Puts file names together in one fixed buffer, left to right: the base, perhaps a point and three
 * digits, perhaps an extension. Each step also records what it wrote, so modern_object_file_name
 * and the UnitFileName overload of is_device_name read the base and number from the record instead
 * of searching the text. The order matters, because each part goes on at the current end and
 * stem() and extension() count back from it.
 */
#include "analysis/unit_file_name.h"

#include <algorithm>
#include <iterator>

namespace unitsplit {

namespace {

// Writes the parts in their order, base, number, extension, and notes
// where each lies. The capacity holds the longest of each at once.
class NameBuilder {
 public:
  explicit NameBuilder(std::string_view base) {
    add(base.substr(0, std::min(base.size(), kWholeNameLength)));
    name_.base_length = name_.length;
  }
  // ".001" to ".999".
  NameBuilder& number(int value) {
    // Three digits are all that fit: 5000 becomes 999. A 0 would become 1, so callers skip this
    // step for the plain name.
    value = std::clamp(value, 1, kMaxFileNumber);
    const char digits[] = {'.', static_cast<char>('0' + value / 100), static_cast<char>('0' + value / 10 % 10),
                           static_cast<char>('0' + value % 10)};
    add(std::string_view(digits, sizeof digits));
    name_.number = static_cast<std::uint16_t>(value);
    return *this;
  }
  UnitFileName extension(std::string_view extension) {
    add(extension);
    name_.extension_length = static_cast<std::uint8_t>(extension.size());
    return name_;
  }
  UnitFileName done() const { return name_; }

 private:
  // Does no bounds check: the base is at most 63 characters, the number adds 4 and each extension
  // passed here 4, which makes 71, exactly the capacity.
  void add(std::string_view text) {
    std::copy_n(text.begin(), text.size(), name_.chars.begin() + name_.length);
    name_.length = static_cast<std::uint8_t>(name_.length + text.size());
  }

  UnitFileName name_;
};

constexpr std::string_view kDeviceNames[] = {"CON",  "USER", "PRN",  "AUX",  "NUL",  "ERR",
                                             "LINE", "COM1", "LPT1", "LPT2", "LPT3", "LPT4"};

bool is_device_base(std::string_view base) {
  return std::find(std::begin(kDeviceNames), std::end(kDeviceNames), base) != std::end(kDeviceNames);
}

}  // namespace

// A name typed or given as the source has no parts but its text.
bool is_device_name(std::string_view file_name) {
  const std::size_t point = file_name.rfind('.');
  return is_device_base(point == std::string_view::npos ? file_name : file_name.substr(0, point));
}

bool is_device_name(const UnitFileName& file_name) { return is_device_base(file_name.base()); }

UnitFileName card_unit_file_name(std::string_view name, int number) {
  NameBuilder b(name);
  // With a number, done() leaves extension_length at 0, so stem() is then the whole name.
  if (number == 0) return b.extension(".FOR");
  return b.number(number).done();
}

UnitFileName modern_unit_file_name(std::string_view name, int number, SourceForm form) {
  NameBuilder b(name);
  if (number != 0) b.number(number);
  return b.extension(form == SourceForm::Free ? ".F90" : ".FOR");
}

UnitFileName object_file_name(std::string_view name) { return NameBuilder(name).extension(".OBJ"); }

// ".OBJ" takes the place of the extension.
UnitFileName modern_object_file_name(const UnitFileName& unit_file) {
  NameBuilder b(unit_file.base());
  if (unit_file.number != 0) b.number(unit_file.number);
  return b.extension(".OBJ");
}

}  // namespace unitsplit
