#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"

#include <string_view>

namespace vrnchess {

// The legal move of `board` that `word` names in coordinate notation, or the
// no-move value. Only the first four characters locate the move; a fifth R, B
// or N picks that promotion, anything else (also lower case) keeps the queen.
Move moveFromText(Board& board, std::string_view word);

} // namespace vrnchess
