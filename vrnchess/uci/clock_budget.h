#pragma once

#include "vrnchess/search/search_rules.h"

#include <cstdint>

namespace vrnchess {

// How long one move may take on a game clock, in milliseconds from the
// start of the think: past `soft` no new iteration begins, at `hard` the
// search is cut off.
struct ClockBudget {
    std::int64_t soft = 0;
    std::int64_t hard = 0;

    bool operator==(const ClockBudget&) const = default;
};

// `remaining` and `increment` of the side to move, `movesToGo` moves until
// the clock is filled again (0: the rest of the game), `overhead` what the
// interface and the pipes lose per move. The hard limit stays below a share
// of the clock after the overhead, so that however many moves follow, the
// clock never runs out; the increment, less the overhead lost on every
// move, is spent nearly in full, as it comes back with every move.
//
// A search that drops an iteration the clock cuts off, and begins one up to
// the soft limit, gets a soft limit well below the time the move is planned
// to take. One that keeps the cut iteration's move and forecasts whether an
// iteration fits (SearchRules) loses little to the cut: its soft limit is the
// planned time itself, of which the forecast spends about all.
ClockBudget clockBudget(std::int64_t remaining, std::int64_t increment, std::int64_t movesToGo,
                        std::int64_t overhead, const SearchRules& rules);

} // namespace vrnchess
