// The columns of a card, counted from 1: the label field 1-5, the
// continuation mark in column 6, the statement field 7-72. What stands past
// column 72 is no part of the statement. A line of the card rules is a
// record of 128 columns, cut or blank-filled.
#pragma once

#include <cstddef>

#include "records/field.h"

namespace unitsplit::card_columns {

// Columns 1 to 6, the label field and the continuation column: a TAB there
// ends them, and the statement field begins after them.
constexpr std::size_t kLabelWidth = 6;
// The column whose mark makes a line a continuation.
constexpr std::size_t kContinuationColumn = 6;
// The last column of the statement field, and so of the card image.
constexpr std::size_t kStatementEnd = 72;
// The statement field, columns 7 to 72.
constexpr std::size_t kStatementWidth = kStatementEnd - kLabelWidth;
// The columns of a line; the reading rule loses the text past them.
constexpr std::size_t kRecordWidth = 128;

// The reader below cuts its records at a width of its own, for the fixed
// moves of its fast copies: it must be this one.
static_assert(kSourceLineWidth == kRecordWidth);

}  // namespace unitsplit::card_columns
