#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"

#include <string>

namespace vrnchess {

// Standard algebraic notation, as chess databases and other programs read
// it: Nbd7, exd6, O-O-O, e8=Q, R1a3+, Qxf7#. `move` is a legal move of
// `board`, which serves as scratch to look for checks and mates and is left
// as it was.
std::string standardMoveText(Board& board, const Move& move);

} // namespace vrnchess
