#pragma once

#include "vrnchess/search/search.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace vrnchess {

constexpr std::int64_t NoTimeLimit = std::numeric_limits<std::int64_t>::max() / 4;
constexpr std::int64_t NoNodeLimit = std::numeric_limits<std::int64_t>::max();

// A game clock as the interface gives it for the side to move.
struct GameClock {
    std::int64_t remaining = 0;
    std::int64_t increment = 0;
    // Moves until the clock is filled again; 0: the rest of the game.
    std::int64_t movesToGo = 0;
    // What the interface and the pipes lose per move.
    std::int64_t overhead = 0;

    bool operator==(const GameClock&) const = default;
};

// What may end a think, all measured from its start; TimeManager keeps the
// clock of it. A stop request (Search::stopRequested) ends it at any time,
// as does reaching the node count.
struct ThinkLimits {
    // A fixed time for the move: the search is cut off there, and until
    // then every depth the depth limit allows is begun.
    std::int64_t moveMilliseconds = NoTimeLimit;
    // A game clock, planned by the TimeManager; with a fixed time beside
    // it, the earlier of the two hard limits cuts the search off.
    std::optional<GameClock> clock;
    // The clock alone limits the think (no fixed time, depth, node count or
    // mate to find): it may spend more or less of its plan as its search
    // rules see fit (a settled move, a forced one).
    bool planByClock = false;
    // No limit of time runs until the interface plays the move pondered on
    // (Engine::ponderHit); then the clock counts from the think's start.
    bool ponder = false;
    int depth = MainSearchPlyLimit;
    std::int64_t nodes = NoNodeLimit;
    // The root moves to choose from (UCI's `searchmoves`); empty: every
    // legal move. Moves that are not legal at the root are passed over, and
    // when none is, every move is searched.
    std::vector<Move> rootMoves;
    // Best lines found and reported at each depth (UCI's MultiPV); the
    // move is the first line's. See deepenLines.
    int lines = 1;

    bool operator==(const ThinkLimits&) const = default;
};

// The deepest a front end may ask a think to search.
constexpr int MaxThinkDepth = MainSearchPlyLimit;

} // namespace vrnchess
