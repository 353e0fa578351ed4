#include "vrnchess/engine/time_manager.h"

#include "vrnchess/movegen/same_move.h"

#include <algorithm>
#include <array>

namespace vrnchess {

namespace {

// Moves the clock is spread over when the interface gives no count; a game
// lasts longer, but the increment and the earlier moves' savings cover it.
// Without an increment every move lives on what is left, so spread thinner.
constexpr std::int64_t MovesAssumedLeft = 30;
constexpr std::int64_t MovesAssumedLeftWithoutIncrement = 40;
// A count beyond this spreads the clock too thin to matter.
constexpr std::int64_t MovesToGoCap = 40;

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

ClockBudget clockBudget(std::int64_t remaining, std::int64_t increment, std::int64_t movesToGo,
                        std::int64_t overhead, const SearchRules& rules)
{
    const std::int64_t lost = std::max<std::int64_t>(overhead, 0);
    const std::int64_t available = std::max<std::int64_t>(remaining - lost, 0);
    const std::int64_t inc = std::max<std::int64_t>(increment, 0);
    const std::int64_t horizon = movesToGo > 0 ? std::min(movesToGo, MovesToGoCap)
                                 : inc > 0     ? MovesAssumedLeft
                                               : MovesAssumedLeftWithoutIncrement;
    // The interface takes its overhead out of every increment: only the rest
    // comes back to think with. Spending the whole increment where the pipes
    // eat most of it drains the clock by a few milliseconds a move, and a
    // long bullet game then ends on the flag.
    const std::int64_t refill = std::max<std::int64_t>(inc - lost, 0);
    // The last move before the clock is refilled may use most of it; any
    // other move at most a third, so a run of long iterations cannot drain it.
    const std::int64_t share = movesToGo == 1 ? available * 4 / 5 : available / 3;
    ClockBudget budget;
    if (rules.keepCutIteration && rules.iterationForecast) {
        // The forecast begins no iteration past three fifths of the planned
        // time, and the last one ends on average near the plan. A cut at the hard limit
        // costs only the unfinished rest of an iteration whose move is kept.
        const std::int64_t planned = available / horizon + refill * 9 / 10;
        budget.hard = std::max<std::int64_t>(std::min(planned * 4, share), 1);
        budget.soft = std::min(planned, budget.hard);
        return budget;
    }
    const std::int64_t target = available / horizon + refill * 3 / 4;
    // An iteration begun just before the soft limit may take two or three
    // times as long as everything before it; the hard limit lets it finish.
    budget.hard = std::max<std::int64_t>(std::min(target * 4, share), 1);
    budget.soft = std::min(target * 3 / 5, budget.hard);
    return budget;
}

bool iterationFits(const SearchRules& rules, std::int64_t elapsed, std::int64_t soft, std::int64_t hard)
{
    return !rules.iterationForecast || (elapsed <= hard / 2 && elapsed <= soft / 5 * 3);
}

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

void TimeManager::start(const ThinkLimits& limits, const SearchRules& searchRules, std::int64_t now, int rootMoves)
{
    const std::lock_guard<std::mutex> lock(mutex);
    rules = searchRules;
    started = now;
    hard = std::max<std::int64_t>(limits.moveMilliseconds, 0);
    soft = NoTimeLimit;
    onGameClock = limits.clock.has_value();
    if (onGameClock) {
        const GameClock& c = *limits.clock;
        const ClockBudget budget = clockBudget(c.remaining, c.increment, c.movesToGo, c.overhead, rules);
        hard = std::min(hard, budget.hard);
        soft = budget.soft;
    }
    hardDeadline = hard >= NoTimeLimit ? now + NoTimeLimit : now + hard;
    byClock = onGameClock && limits.planByClock;
    // There is nothing to choose: the clock is better kept for later moves.
    forced = rootMoves == 1 && byClock && rules.forcedMoveAtOnce;
    pondering = limits.ponder;
    stability = BestMoveStability{};
}

void TimeManager::record(const Move& best, int score)
{
    const std::lock_guard<std::mutex> lock(mutex);
    stability.record(best, score);
}

bool TimeManager::beginAnother(std::int64_t now)
{
    const std::lock_guard<std::mutex> lock(mutex);
    return beginAnotherLocked(now);
}

bool TimeManager::ponderHit(std::int64_t now)
{
    const std::lock_guard<std::mutex> lock(mutex);
    pondering = false;
    return beginAnotherLocked(now);
}

bool TimeManager::beginAnotherLocked(std::int64_t now) const
{
    // The interface waits for a ponderhit or a stop: no clock runs yet.
    if (pondering)
        return true;
    if (forced)
        return false;
    // A fixed time alone is spent to its end, however little of it is
    // left: the cut iteration keeps its move where the rules say so, and
    // otherwise the last depth completed in time is as deep as it allowed.
    if (!onGameClock)
        return true;
    const std::int64_t elapsed = now - started;
    const std::int64_t planned =
        byClock && rules.stabilityTiming ? stability.softLimit(soft, hard) : std::min(soft, hard);
    return elapsed < planned && iterationFits(rules, elapsed, planned, hard);
}

} // namespace vrnchess
