// A file name as the file system is given it: the characters of a field
// without its leading and trailing blanks, ended by NUL for the system call.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace unitsplit {

class FileName {
 public:
  // The longest path the system takes (PATH_MAX less its NUL): a source
  // name is used whole, however long.
  static constexpr std::size_t kMaxLength = 4095;

  FileName() { text_[0] = '\0'; }
  // Leading and trailing blanks are dropped. A longer name is not cut, which
  // would make it another file's: it is too long, and names no file.
  explicit FileName(std::string_view field);

  std::string_view view() const { return std::string_view(text_.data(), length_); }
  const char* c_str() const { return text_.data(); }
  bool empty() const { return length_ == 0; }
  // A NUL inside the name cannot reach the file system: the name would be
  // cut there and mean another file.
  bool has_nul() const { return view().find('\0') != std::string_view::npos; }
  bool too_long() const { return too_long_; }
  // A plain name stays in the working directory: no "/" leads elsewhere.
  bool is_plain() const { return !has_nul() && !too_long_ && view().find('/') == std::string_view::npos; }

 private:
  // Not cleared when made: only the name and its NUL are ever read.
  std::array<char, kMaxLength + 1> text_;
  std::size_t length_ = 0;
  bool too_long_ = false;
};

}  // namespace unitsplit
