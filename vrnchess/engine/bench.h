#pragma once

#include "vrnchess/board/move.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace vrnchess {

class Engine;

// The fixed positions every bench searches: opening, middlegame and endgame
// positions, with checks and promotions.
std::span<const char* const> benchPositions();

// The developers' bench depth; the program's own bench searches deeper, for a
// speed figure that the first iterations do not dominate.
constexpr int BenchDepth = 5;
// Every position is searched from this seed, so a total is the same alone or
// after another engine's.
constexpr std::uint32_t BenchSeed = 20261222;

struct BenchTotal {
    std::uint64_t nodes = 0;
    std::int64_t milliseconds = 0;

    // Per second of the total's time; a run too short to time counts as one millisecond.
    std::int64_t nodesPerSecond() const;
};

// Searches every bench position to `depth` with `engine` as it is set up,
// each from a new game with an empty table, no history and the generator at
// BenchSeed. `searched` hears of each position's move and nodes. The node
// total is the signature of the engine's search: it changes only with the
// search or the evaluation.
BenchTotal runBench(Engine& engine, int depth,
                    const std::function<void(const char* fen, const Move& move, std::uint64_t nodes)>& searched = {});

} // namespace vrnchess
