// The file names of a unit: the unit's name, a number when the plain name
// is taken, and an extension; and the object file name LIB.CMD lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/source_form.h"
#include "analysis/whole_name.h"

namespace unitsplit {

// NAME.001 to NAME.999 besides the plain name.
constexpr int kMaxFileNumber = 999;
// A whole name, ".999" and ".F90".
constexpr std::size_t kUnitFileNameCapacity = kWholeNameLength + 8;

// A unit file's name as its parts, {base, number, extension}, and its text,
// written once when it is made: what reads a part takes it here, never from
// the text.
struct UnitFileName {
  std::array<char, kUnitFileNameCapacity> chars{};
  std::uint8_t length = 0;
  std::uint8_t base_length = 0;       // the unit's name, first
  std::uint8_t extension_length = 0;  // ".FOR", ".F90", ".OBJ", or none, last
  std::uint16_t number = 0;           // 0 for the plain name, else 1 to 999

  // The whole name, as it is written.
  std::string_view view() const { return {chars.data(), length}; }
  // The unit's name it was made from.
  std::string_view base() const { return {chars.data(), base_length}; }
  // The extension the rules gave the name, with its point; empty when the
  // number stands in its place (NAME.001 of the card rules).
  std::string_view extension() const { return view().substr(length - extension_length); }
  // The name without its extension: the base, and ".001" to ".999" when it
  // has a number.
  std::string_view stem() const { return view().substr(0, length - extension_length); }
};

// The card rules: NAME.FOR for number 0, NAME.001 to NAME.999 for numbers 1
// to 999.
UnitFileName card_unit_file_name(std::string_view name, int number);

// The modern rules, which keep an extension the compiler reads in the unit's
// form: NAME.FOR (fixed) or NAME.F90 (free) for number 0; NAME.001.FOR to
// NAME.999.F90 for numbers 1 to 999.
UnitFileName modern_unit_file_name(std::string_view name, int number, SourceForm form);

// A name whose part before its last point is a device name of the DOS
// world (CON, PRN, LINE, LPT1, ...): under the card rules it is taken under
// every extension, and so is a source of that name.
bool is_device_name(std::string_view file_name);

// The same for a unit file's name: its base decides.
bool is_device_name(const UnitFileName& file_name);

// NAME.OBJ, the card rules' library entry, which carries no number.
UnitFileName object_file_name(std::string_view name);

// The modern rules' library entry follows the unit file's name, as the
// compiler names the object: NAME.001.F90 is listed as NAME.001.OBJ.
UnitFileName modern_object_file_name(const UnitFileName& unit_file);

// Every name above is cut to its first kWholeNameLength (63) characters
// before the number and extension go on, and a number is taken as at most
// 999 and, where one is written, at least 1 (callers pass 0 to 999), so
// that no name outgrows kUnitFileNameCapacity.

}  // namespace unitsplit
