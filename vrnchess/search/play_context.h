#pragma once

#include "vrnchess/board/random.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vrnchess {

// History of quiet successes: [colour][from][to]. The classic rule raises
// it, without bound, by the remaining depth of every node whose alpha a
// move raised; the scaling search's moves it both ways within a bound
// (addWithGravity). Never cleared by the engine itself.
struct HistoryTable {
    void clear() { std::memset(scores, 0, sizeof scores); }

    // Under the scaling search's gravity rule scores stay within this bound
    // either way: each change is scaled by how far the score still is from
    // the bound it moves towards.
    static constexpr int GravityBound = 16384;
    void addWithGravity(int color, int from, int to, int change)
    {
        std::int32_t& h = scores[color][from][to];
        // 64 bits: a score the classic rule has grown may be far beyond the
        // bound; the clamp holds what rounding would let one past it.
        const std::int64_t moved = std::int64_t{h} + change - std::int64_t{h} * std::abs(change) / GravityBound;
        h = static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, -GravityBound, GravityBound));
    }

    std::int32_t scores[2][64][64] = {};
};

// What the searches of one line of play share, and who plays the line owns:
// the move-ordering history and the generator. The console's context is
// shared by its Engine, the XBoard driver's thinks, the tuner and a test
// match on one core, so both carry from think to think and from game to
// game there (in a self-play game both Engines use it in turn). A line
// played at once with others owns its own: a test-match or tuner thread, an
// engine's think thread, a helper of a parallel think. Nothing in it is
// locked: one thread plays a line at a time.
struct PlayContext {
    HistoryTable history;
    RandomGenerator random;
};

} // namespace vrnchess
