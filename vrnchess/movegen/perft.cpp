#include "vrnchess/movegen/perft.h"
#include "vrnchess/movegen/move_generator.h"

namespace vrnchess {

std::uint64_t perft(Board& board, int depth)
{
    if (depth <= 0)
        return 1;
    MoveList list;
    generateMoves(board, list);
    if (depth == 1)
        return static_cast<std::uint64_t>(list.count);
    std::uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        board.makeMove(list.moves[i]);
        nodes += perft(board, depth - 1);
        board.unmakeMove();
    }
    return nodes;
}

} // namespace vrnchess
