/*
 * Sorts a card by its columns 1 to 7.
 */
#pragma once

#include "analysis/card_image.h"

namespace unitsplit {

enum class LineClass { Comment, BlankColumn7, Continuation, Initial };

LineClass classify_line(const CardImage& card);

}  // namespace unitsplit
