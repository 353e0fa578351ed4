#pragma once

#include "vrnchess/engine/think_limits.h"
#include "vrnchess/search/search_rules.h"

#include <cstdint>

namespace vrnchess {

// The clock of a `go ponder`. The search runs without it while the engine
// ponders; `ponderhit` puts it on the clock that `go` gave, counted from
// the `go` (as Stockfish counts it), so the time already thought is spent.
struct PonderClock {
    bool pondering = false;
    // A ponderhit came: the search is on this clock now.
    bool hit = false;
    // readClock() at the `go`.
    std::int64_t start = 0;
    // The `go`'s limits as if it had not said `ponder`, measured from start.
    std::int64_t hardMilliseconds = NoTimeLimit;
    std::int64_t softMilliseconds = NoTimeLimit;

    // Whether a search on this clock would begin another iteration at `now`
    // (as the think itself decides after each completed one). Once it
    // would not, a ponderhit ends the search at once.
    bool allowsAnotherIteration(std::int64_t now, const SearchRules& rules) const
    {
        const std::int64_t elapsed = now - start;
        return elapsed < softMilliseconds && elapsed < hardMilliseconds
               && rules.iterationFits(elapsed, softMilliseconds, hardMilliseconds);
    }
    // Where the hard limit falls, in readClock() milliseconds; NoTimeLimit
    // when the `go` had none.
    std::int64_t deadline() const
    {
        return hardMilliseconds >= NoTimeLimit ? NoTimeLimit : start + hardMilliseconds;
    }

    bool operator==(const PonderClock&) const = default;
};

} // namespace vrnchess
