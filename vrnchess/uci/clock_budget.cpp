#include "vrnchess/uci/clock_budget.h"

#include <algorithm>

namespace vrnchess {

namespace {

// Moves the clock is spread over when the interface gives no count; a game
// lasts longer, but the increment and the earlier moves' savings cover it.
// Without an increment every move lives on what is left, so spread thinner.
constexpr std::int64_t MovesAssumedLeft = 30;
constexpr std::int64_t MovesAssumedLeftWithoutIncrement = 40;
// A count beyond this spreads the clock too thin to matter.
constexpr std::int64_t MovesToGoCap = 40;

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

} // namespace vrnchess
