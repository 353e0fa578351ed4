#include "vrnchess/engine/best_move_stability.h"

#include "vrnchess/movegen/same_move.h"

#include <algorithm>
#include <array>

namespace vrnchess {

namespace {

// By the iterations that kept the best move since it was chosen: a new
// move wants another depth or two to be confirmed; one kept through six
// is all but decided.
constexpr std::array<int, 7> PercentByIterationsKept = {150, 125, 100, 90, 80, 70, 60};
// A fall of this much (centipawns) at one depth means a threat the
// shallower search did not see: it gets half as much time again, to find
// the answer or a better move.
constexpr int NotableFall = 30;
constexpr int FallingPercent = 150;
constexpr int MostPercent = 200;

} // namespace

void BestMoveStability::record(const Move& move, int moveScore)
{
    kept = iterations > 0 && sameMove(move, best) ? kept + 1 : 0;
    fall = iterations > 0 ? std::max(score - moveScore, 0) : 0;
    best = move;
    score = moveScore;
    ++iterations;
}

int BestMoveStability::scalePercent() const
{
    if (iterations == 0)
        return 100;
    const int percent = PercentByIterationsKept[std::min<std::size_t>(kept, PercentByIterationsKept.size() - 1)];
    return std::min(fall >= NotableFall ? percent * FallingPercent / 100 : percent, MostPercent);
}

std::int64_t BestMoveStability::softLimit(std::int64_t planned, std::int64_t hard) const
{
    // In two parts, so that no limit however far out overflows.
    const int percent = scalePercent();
    return std::min(planned / 100 * percent + planned % 100 * percent / 100, hard);
}

} // namespace vrnchess
