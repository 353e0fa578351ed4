#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"

#include <string>
#include <string_view>

namespace vrnchess {

// Coordinate notation: e2e4, e1g1 for castling, e7e8Q for a promotion.
std::string moveToText(const Move& move);

// The legal move of `board` that `word` names, or the no-move value. Only the
// first four characters locate the move; a fifth R, B or N picks that
// promotion, anything else (also lower case) keeps the queen.
Move moveFromText(Board& board, std::string_view word);

} // namespace vrnchess
