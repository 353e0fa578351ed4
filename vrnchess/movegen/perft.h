#pragma once

#include "vrnchess/board/board.h"

#include <cstdint>

namespace vrnchess {

// Leaf count of the legal move tree of `depth` plies. The last ply is
// counted from the list without making its moves.
std::uint64_t perft(Board& board, int depth);

} // namespace vrnchess
