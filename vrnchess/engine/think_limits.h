#pragma once

#include "vrnchess/search/search.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace vrnchess {

constexpr std::int64_t NoTimeLimit = std::numeric_limits<std::int64_t>::max() / 4;
constexpr std::int64_t NoNodeLimit = std::numeric_limits<std::int64_t>::max();
constexpr int NoResearchLimit = std::numeric_limits<int>::max();

// What may end a think, all measured from its start. The hard limit is the
// search's deadline and cuts an iteration short; past the soft limit no new
// iteration begins. A stop request (Search::stopRequested) ends it at any time,
// as does reaching the node count.
struct ThinkLimits {
    std::int64_t hardMilliseconds = NoTimeLimit;
    std::int64_t softMilliseconds = NoTimeLimit;
    int depth = MainSearchPlyLimit;
    std::int64_t nodes = NoNodeLimit;
    // Searches of one depth that fail the aspiration window, after which the
    // depth is searched again with the full window. Without a limit a score
    // that fails high and low by turns (hash hits can make it so) repeats
    // the depth until the clock ends the think; with no clock, for ever.
    int researches = NoResearchLimit;
    // The root moves to choose from (UCI's `searchmoves`); empty: every
    // legal move. Moves that are not legal at the root are passed over, and
    // when none is, every move is searched.
    std::vector<Move> rootMoves;
    // Best lines found and reported at each depth (UCI's MultiPV); the
    // move is the first line's. See deepenLines.
    int lines = 1;
    // The soft and hard limits are a share of a game clock, planned by the
    // interface's clock alone (no fixed time, depth or node count): the think
    // may spend more or less of them as its search rules see fit.
    bool gameClock = false;

    bool operator==(const ThinkLimits&) const = default;
};

} // namespace vrnchess
