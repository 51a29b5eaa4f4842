// What a fixed-form line is to the card rules, from its columns 1 to 7: a
// comment (C, c, * or $ in column 1, or a "!" in columns 1 to 6), a line
// whose column 7 is blank (never the start of a statement, whatever column
// 6 holds), a continuation (column 6 neither blank nor 0), or an initial
// line, which starts a statement.
#pragma once

namespace unitsplit {

enum class LineClass { Comment, BlankColumn7, Continuation, Initial };

}  // namespace unitsplit
