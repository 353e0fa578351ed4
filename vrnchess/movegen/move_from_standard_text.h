#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"

#include <string_view>

namespace vrnchess {

// The legal move of `board` that `word` names in standard algebraic notation
// (Nbd7, exd6, O-O-O or 0-0-0, e8=Q or e8Q, R1a3+), as other programs and
// databases write it; the no-move value when it names none or more than one.
// Check and mate signs and the annotations !, ? are ignored; a needless
// disambiguation is accepted. `board` serves as scratch and is left as it was.
Move moveFromStandardText(Board& board, std::string_view word);

} // namespace vrnchess
