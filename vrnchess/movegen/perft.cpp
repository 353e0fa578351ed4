/*
 * Counts leaves by walking the move tree depth first on one shared board. Each makeMove is paired
 * with an unmakeMove before the next sibling, because the parent's list fits only the parent's
 * position. The split by root move runs the plain count below each one.
 */
#include "vrnchess/movegen/perft.h"
#include "vrnchess/movegen/move_generator.h"

namespace vrnchess {

namespace {

// Two plies from the end: each child's list is generated into one list
// kept for all of them and only counted.
std::uint64_t countTwoPlies(Board& board, const MoveList& list)
{
    MoveList replies;
    std::uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        board.makeMove(list.moves[i]);
        generateMoves(board, replies);
        // Read as this child's total alone, so generateMoves must refill the list, not append.
        nodes += static_cast<std::uint64_t>(replies.count);
        board.unmakeMove();
    }
    return nodes;
}

} // namespace

std::uint64_t perft(Board& board, int depth)
{
    // Reached from perftByRootMove at depth 1, where each root move is itself one leaf.
    if (depth <= 0)
        return 1;
    MoveList list;
    generateMoves(board, list);
    if (depth == 1)
        return static_cast<std::uint64_t>(list.count);
    if (depth == 2)
        return countTwoPlies(board, list);
    // Only depth 3 or more gets here, so this recursion ends in countTwoPlies.
    std::uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        board.makeMove(list.moves[i]);
        nodes += perft(board, depth - 1);
        board.unmakeMove();
    }
    return nodes;
}

std::uint64_t perftByRootMove(Board& board, int depth,
                              const std::function<void(const Move& move, std::uint64_t nodes)>& counted)
{
    MoveList list;
    generateMoves(board, list);
    std::uint64_t total = 0;
    for (int i = 0; i < list.count; ++i) {
        board.makeMove(list.moves[i]);
        const std::uint64_t nodes = perft(board, depth - 1);
        // Undone before the callback, which therefore runs with the root position on the board.
        board.unmakeMove();
        total += nodes;
        counted(list.moves[i], nodes);
    }
    return total;
}

} // namespace vrnchess
