#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/eval/accumulator.h"
#include "vrnchess/eval/network.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vrnchess {

// The network's score of the positions a search meets. Each search owns one:
// its stack of accumulators, one for each ply of the board's history, is
// brought up to date from the nearest one below that still stands for its
// ply's position (the board's history gives the moves between), so the
// board itself knows nothing of the network and a search only asks for
// scores. Allocates nothing after construction.
class NetworkEvaluation {
public:
    explicit NetworkEvaluation(std::shared_ptr<const Network> weights);

    // Score in centipawns for the side to move, within NetworkScoreLimit.
    int evaluate(const Board& board);

    // The accumulator of the board's position, brought up to date.
    const Accumulator& accumulatorOf(const Board& board);

    const std::shared_ptr<const Network>& network() const { return weights; }

    // Kept below the search's mate scores, which a network knows nothing of.
    static constexpr int NetworkScoreLimit = 8000;

private:
    struct Entry {
        Accumulator accumulator;
        // The key of the position it stands for; valid only when `filled`.
        std::uint64_t key = 0;
        bool filled = false;
    };
    // Beyond this many moves, computing the accumulator afresh is cheaper
    // than playing them onto an older one.
    static constexpr int MaxReplayedMoves = 8;

    std::shared_ptr<const Network> weights;
    std::vector<Entry> stack;
};

} // namespace vrnchess
