// The copy of a unit's records from a reader's block to its file, in bulk:
// each record goes as the unit line write_line_from would make of it (its
// text without trailing blanks, then CR LF). The bytes are taken a window
// of 64 chunks of 64 bytes at a time: the vector pass (vector/line_masks.h) first
// gives each chunk its masks, in a loop free of branches; then each chunk
// is moved into the file's buffer as it stands, and a record that changes
// costs a few operations at its LF: CR LF goes after its last kept byte,
// and the bytes after its LF are moved again to follow. Bytes moved past
// where the copy has got to are moved over again before they count. Only
// the records that hold a mark (a CR not before their LF, the bytes the
// stop test looks at) or that run through a whole chunk are looked at
// whole.
#pragma once

#include <cstddef>
#include <string_view>

#include "records/output_file.h"
#include "vector/form_choice.h"
#include "vector/line_masks.h"

namespace unitsplit {

// Whether a record's text (at most 128 bytes, 16 readable) stops the copy;
// it takes no record that its StopLook lets pass.
using StopTest = bool (*)(std::string_view text);

struct CopyRequest {
  // Records from `begin`, the first byte of one, to `end`; 128 bytes can
  // be read past `end`.
  const char* begin;
  const char* end;
  OutputFile* out;
  StopTest stop;
  StopLook look;
};

struct CopyResult {
  // The first record not copied: one the stop test takes, that loses text
  // (past 128 bytes, or after a CR not before its LF), or that does not
  // end before `end` within the chunks of 64 bytes that fit there.
  const char* next;
  std::size_t records;  // copied
};

// Copies records to `out` from its cursor on, and counts their bytes there.
using RecordCopier = CopyResult (*)(const CopyRequest& request);

// The copy in `form` (vector/form_choice.h); null where it does not run.
RecordCopier copier_in(VectorForm form);

// The widest form this processor runs, chosen once.
RecordCopier best_copier();

}  // namespace unitsplit
