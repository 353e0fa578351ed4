#pragma once

#include "vrnchess/board/move.h"
#include "vrnchess/search/hash_table.h"
#include "vrnchess/search/mate_score.h"
#include "vrnchess/search/search_progress.h"

#include <algorithm>
#include <cstdint>

namespace vrnchess {

// What one iteration of a think found, as it ends (completed, or cut off by
// the clock, a stop, the node limit or overtaking).
struct IterationReport {
    int depth = 0;
    int score = 0;               // centipawns for the side to move
    std::int64_t milliseconds = 0; // since the think began
    std::int64_t nodes = 0;      // of this iteration
    std::int64_t totalNodes = 0; // of the think so far
    int selectiveDepth = 0;
    const Move* line = nullptr;  // the best line from the root
    int lineLength = 0;
    bool cutOff = false; // the line and score are those of the last completed iteration
    // Exact, or the bound a score outside the aspiration window is; the same
    // depth is then searched again.
    Bound bound = Exact;
    // In a think of several lines (ThinkLimits::lines), the rank of this
    // one, 1 for the best; 0 in a think of one line.
    int lineNumber = 0;
    // Cut off, but with the line and score of the best root move it searched
    // in full (the scaling rules keep it): the root's score is at least that.
    bool keptCutLine = false;
};

// The moves to the mate that a reported `score` promises the side to move
// (negative: to being mated), 0 when it promises none.
constexpr int mateMoves(int score)
{
    // A mate found at ply p scores MateScore - p for the winner.
    if (score > MateFound)
        return std::max((MateScore - score + 1) / 2, 1);
    if (score < -MateFound)
        return -std::max((MateScore + score) / 2, 1);
    return 0;
}

// Receives every iteration of a think. Each front end prints it its own
// way; the search itself never writes anywhere.
class ThinkingListener {
public:
    virtual void iterationDone(const IterationReport& report) = 0;
    // Where the main thread's search reports its progress while it runs;
    // none by default.
    virtual SearchProgress* progress() { return nullptr; }

protected:
    ~ThinkingListener() = default;
};

} // namespace vrnchess
