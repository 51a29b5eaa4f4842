// A file name as the file system is given it: the characters of a field
// without its leading and trailing blanks, ended by NUL for the system call.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace unitsplit {

class FileName {
 public:
  // The widest name: a source name field holds 40 characters, the file of a
  // unit with a whole modern name up to 71.
  static constexpr std::size_t kMaxLength = 80;

  FileName() = default;
  // Leading and trailing blanks are dropped; what is longer than 40 is cut.
  explicit FileName(std::string_view field);

  std::string_view view() const { return std::string_view(text_.data(), length_); }
  const char* c_str() const { return text_.data(); }
  bool empty() const { return length_ == 0; }
  // A NUL inside the name cannot reach the file system: the name would be
  // cut there and mean another file.
  bool has_nul() const { return view().find('\0') != std::string_view::npos; }
  // A plain name stays in the working directory: no "/" leads elsewhere.
  bool is_plain() const { return !has_nul() && view().find('/') == std::string_view::npos; }

 private:
  std::array<char, kMaxLength + 1> text_{};
  std::size_t length_ = 0;
};

}  // namespace unitsplit
