#pragma once

#include "vrnchess/board/board.h"

namespace vrnchess::reference {

// The first, straightforward generator of the engine, kept as the oracle the
// fast one must match field for field and in order: every candidate is made,
// the own king is tested by walking the rays, and the move is taken back.
// Works only through the Board's public fields and makeMove/unmakeMove.
void generateMoves(Board& board, MoveList& list);
void generateCaptures(Board& board, MoveList& list);

// Ray-walking attack test reading only the mailbox arrays.
bool isAttacked(const Board& board, int square, int color);

} // namespace vrnchess::reference
