#pragma once

#include "vrnchess/engine/think_limits.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/tuning/opening_book.h"
#include "vrnchess/tuning/quick_game.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrnchess {

// Self-play games of one weight set against itself, for fitting the weights
// to their results.
struct GenerationSettings {
    EvaluationParameters weights;
    ThinkLimits limits;       // per move; a node limit makes the games machine-independent
    int plyLimit = 400;
    int threads = 1;
    // Game g opens with openings[g % size] when there are any, else with a
    // random opening of randomPlies plies drawn from a generator seeded by
    // seed and g (see randomOpening).
    std::vector<OpeningLine> openings;
    int randomPlies = 8;
    std::uint32_t seed = 1;
};

struct GenerationProgress {
    long played = 0; // games written so far, this run's and the earlier ones
    long whiteWins = 0, blackWins = 0, draws = 0; // this run's
    long plies = 0;
};

// Plays games first..last-1, `threads` at once, each between two Engines
// built for it (playSeededGame, seeded by `seed` and its number), so that
// under a node limit a game is the same in every run, and hands each to
// `write` as PGN (Round = its number + 1) in game order, so that an
// interrupted file holds the first games whole and a later run can go on
// from their count. `progress` is called after each game written, on the
// calling thread. A write that fails (returns false) stops the run there.
void generateGames(const GenerationSettings& settings, long first, long last,
                   const std::function<bool(const std::string& game)>& write,
                   const std::function<void(const GenerationProgress&)>& progress);

} // namespace vrnchess
