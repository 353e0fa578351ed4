#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"

namespace vrnchess {

// Legal moves (all, or captures only) of `board` in the fixed generation
// order. Each carries givesCheck and, for a capture of an undefended piece,
// value 1. The board is used as scratch (en passant is tried on it) and left
// as it was.
void generateMoves(Board& board, MoveList& list);
void generateCaptures(Board& board, MoveList& list);

} // namespace vrnchess
