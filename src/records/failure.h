// A read or write failure the run does not test for. It ends the run: the
// failing call throws an IoFailure, and only the place where the run began
// catches it (see guarded() in stop.h). It is the one way out that jumps.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace unitsplit {

enum class Operation { Open, Read, Write, Close, Rename };

std::string_view operation_verb(Operation operation);

class IoFailure {
 public:
  IoFailure(Operation operation, std::string_view name, std::string_view reason);

  Operation operation() const { return operation_; }
  std::string_view name() const { return {name_.data(), name_length_}; }
  std::string_view reason() const { return {reason_.data(), reason_length_}; }

 private:
  Operation operation_;
  std::array<char, 4096> name_;  // a path, whole
  std::size_t name_length_ = 0;
  std::array<char, 4200> reason_;  // room for a path in it
  std::size_t reason_length_ = 0;
};

[[noreturn]] void fail(Operation operation, std::string_view name, std::string_view reason);
// The reason is the system's text for the error number.
[[noreturn]] void fail(Operation operation, std::string_view name, int error);

}  // namespace unitsplit
