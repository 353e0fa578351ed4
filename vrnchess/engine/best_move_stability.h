#pragma once

#include "vrnchess/board/move.h"

#include <cstdint>

namespace vrnchess {

// How much of the time planned for a move on a game clock a think spends,
// by how settled its best move is. A move that the last several
// iterations all chose rarely changes at the next depth: the time saved
// goes to later moves. A move just chosen, or a score that fell against
// the iteration before, says the search is still finding out what the
// position holds, and the next depth is worth more.
class BestMoveStability {
public:
    // Told of each completed iteration of the think, in order: its best
    // move and score.
    void record(const Move& best, int score);

    // Per cent of the planned time the think may spend before it begins no
    // further iteration: from 60 for a move several iterations kept up to
    // 200 for a new move with a falling score.
    int scalePercent() const;

    // The soft limit `planned` scaled so, never past the hard limit.
    std::int64_t softLimit(std::int64_t planned, std::int64_t hard) const;

    bool operator==(const BestMoveStability&) const = default;

private:
    int iterations = 0;
    Move best{};
    // Completed iterations in a row, after the one that chose the best move,
    // that kept it.
    int kept = 0;
    int score = 0;
    // How far the score fell at the last iteration (0 when it rose).
    int fall = 0;
};

} // namespace vrnchess
