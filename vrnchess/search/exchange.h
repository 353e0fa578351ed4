#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"

namespace vrnchess {

// What the side making `move` wins in material, by `values` (indexed by
// piece type), if both sides then keep recapturing on its target square
// with their least valuable piece for as long as that pays: the static
// exchange. The king takes part, but never onto a defended square; pins
// are not seen. A promoting move counts the new piece.
int staticExchange(const Board& board, const Move& move, const std::int32_t (&values)[6]);

} // namespace vrnchess
