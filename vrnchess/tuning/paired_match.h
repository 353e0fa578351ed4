#pragma once

#include "vrnchess/engine/think_limits.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/tuning/opening_book.h"
#include "vrnchess/tuning/pair_statistics.h"
#include "vrnchess/tuning/quick_game.h"

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace vrnchess {

// A match of two weight sets in game pairs: pair p plays openings[p % size]
// twice, engine 1 White in the first game and Black in the second.
struct PairedMatchSettings {
    EvaluationParameters engine1;
    EvaluationParameters engine2;
    std::vector<OpeningLine> openings;
    ThinkLimits limits; // per move
    int plyLimit = 400;
    long pairs = 500;   // at most
    int threads = 1;
    std::optional<Sprt> sprt; // with a test, the match stops once it decides
};

struct PairedMatchResult {
    PairStatistics statistics;
    Sprt::Verdict verdict = Sprt::Verdict::Undecided;
};

// Plays the pairs `threads` at once, each game on one thread between two
// Engines built for it (playSeededGame, seeded by the game's number), and
// counts them in pair order (a pair finished early waits for
// those before it), so the statistics after n pairs are those of pairs 0..n-1
// whatever the timing, and the test is decided on them; pairs already under
// way when it decides are not counted. `pairDone` is called after each pair
// counted with the statistics so far; `record`, when set, receives each
// game as PGN in the same order.
PairedMatchResult playPairedMatch(const PairedMatchSettings& settings, std::ostream* record,
                                  const std::function<void(const PairStatistics&)>& pairDone);

} // namespace vrnchess
