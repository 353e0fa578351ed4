/*
 * Counts the nodes of the move generator to a fixed depth, from a given position or the start
 * position, to check the generator and time it.
 */
#include "tools/vrnbench/bench_common.h"

#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/perft.h"

#include <cstdio>
#include <memory>

namespace vrnbench {

using namespace vrnchess;

// perft DEPTH [FEN]: a line per root move in generation order, then the total.
int perftMode(int argc, char** argv)
{
    int depth = 0;
    // `parseInt` runs only once argc shows there is a word to read.
    if (argc < 2 || !parseInt(argv[1], depth) || depth < 1 || depth > 12) {
        std::fprintf(stderr, "vrnbench: perft needs a depth from 1 to 12\n");
        return 2;
    }
    auto board = std::make_unique<Board>();
    if (!setUpBoard(*board, argc > 2 ? argv[2] : nullptr))
        return 2;
    // Started after the position is loaded, so the time covers the count and the printing of the
    // root lines.
    const auto start = Clock::now();
    const unsigned long long total = perftByRootMove(*board, depth, [](const Move& move, std::uint64_t nodes) {
        std::printf("%s: %llu\n", moveToText(move).c_str(), static_cast<unsigned long long>(nodes));
    });
    const long long ms = millisecondsSince(start);
    std::printf("nodes %llu time_ms %lld nps %lld\n", total, ms, perSecond(total, ms));
    return 0;
}

} // namespace vrnbench
