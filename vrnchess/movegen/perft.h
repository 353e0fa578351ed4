#pragma once

#include "vrnchess/board/board.h"

#include <cstdint>
#include <functional>

namespace vrnchess {

// Leaf count of the legal move tree of `depth` plies. The last ply is
// counted from the list without making its moves.
std::uint64_t perft(Board& board, int depth);

// The same count split by root move, in generation order: `counted` hears
// of each root move with the leaves below it. Returns the total.
std::uint64_t perftByRootMove(Board& board, int depth,
                              const std::function<void(const Move& move, std::uint64_t nodes)>& counted);

} // namespace vrnchess
