/*
 * Counts the positions reached at a fixed depth, one root move at a time, and reports the total
 * with the speed. Comparing the line of each root move with known counts narrows a move generation
 * error down to one branch.
 */
#include "tools/vrnbench/bench_common.h"

#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/perft.h"

#include <cstdio>
#include <memory>

namespace vrnbench {

using namespace vrnchess;

// perft DEPTH [FEN]: a line per root move in generation order, then the total.
int perftMode(int argc, char** argv)
{
    int depth = 0;
    // argv[0] is the mode's name, so the depth is argv[1]; the count is checked before it is read.
    if (argc < 2 || !parseInt(argv[1], depth) || depth < 1 || depth > 12) {
        std::fprintf(stderr, "vrnbench: perft needs a depth from 1 to 12\n");
        return 2;
    }
    auto board = std::make_unique<Board>();
    // The FEN must be a single quoted argument, as only argv[2] is used.
    if (!setUpBoard(*board, argc > 2 ? argv[2] : nullptr))
        return 2;
    const auto start = Clock::now();
    MoveList list;
    generateMoves(*board, list);
    unsigned long long total = 0;
    for (int i = 0; i < list.count; ++i) {
        // The moves belong to the root position, so each is undone before the next is tried.
        board->makeMove(list.moves[i]);
        const unsigned long long nodes = perft(*board, depth - 1);
        board->unmakeMove();
        total += nodes;
        std::printf("%s: %llu\n", moveToText(list.moves[i]).c_str(), nodes);
    }
    const long long ms = millisecondsSince(start);
    std::printf("nodes %llu time_ms %lld nps %lld\n", total, ms, perSecond(total, ms));
    return 0;
}

} // namespace vrnbench
