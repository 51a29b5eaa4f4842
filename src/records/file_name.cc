/*
 * Narrows a field to the name between its outer blanks, then copies that into the object's own
 * buffer.
 */
#include "records/file_name.h"

#include <algorithm>
#include <cstring>

#include "records/field.h"

namespace unitsplit {

FileName::FileName(std::string_view field) {
  std::size_t first = 0;
  while (first < field.size() && field[first] == kBlank) ++first;
  std::size_t last = field.size();
  while (last > first && field[last - 1] == kBlank) --last;
  too_long_ = last - first > kMaxLength;
  // At 4096 characters this is 0, so nothing is copied and the NUL below stays within the array.
  length_ = too_long_ ? 0 : last - first;
  std::memcpy(text_.data(), field.data() + first, length_);
  text_[length_] = '\0';
}

}  // namespace unitsplit
