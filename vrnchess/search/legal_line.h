#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"

namespace vrnchess {

// How many leading moves of `line` (of `length` moves) form a legal sequence
// from the board's position: each is matched by origin, destination and
// promotion against the legal moves of the position it is played in. The
// board is used as scratch and left exactly as it was.
int legalLineLength(Board& board, const Move* line, int length);

} // namespace vrnchess
