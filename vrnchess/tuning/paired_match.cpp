/*
 * Turns each pair index into two games, plays them on the runner's threads and folds their points
 * into running statistics. The play callback may run on several threads at once, so it only reads
 * the settings and writes to its own slot and PlayedPair. The commit callback is the one place
 * that changes the outcome or writes the record, which is why a pair carries its PGN as text until
 * its turn comes.
 */
#include "vrnchess/tuning/paired_match.h"

#include "vrnchess/selfplay/ordered_runner.h"
#include "vrnchess/tuning/pgn_writer.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>

namespace vrnchess {

namespace {

constexpr std::uint32_t MatchTableSlots = 1u << 18;

// Engine 1's half points in a game it played as White or Black.
int engine1Points(GameResult result, bool engine1White)
{
    if (result == GameResult::Draw)
        return 1;
    // The comparison is true when the winner's colour is engine 1's: a Black win with engine 1
    // Black is false == false, which gives 2.
    return (result == GameResult::WhiteWins) == engine1White ? 2 : 0;
}

struct PlayedPair {
    int points[2];
    std::string text;
};

} // namespace

PairedMatchResult playPairedMatch(const PairedMatchSettings& settings, std::ostream* record,
                                  const std::function<void(const PairStatistics&)>& pairDone)
{
    PairedMatchResult outcome;
    // An empty list would make the modulo in the play callback divide by zero.
    if (settings.openings.empty())
        return outcome;
    OrderedRun<PlayedPair> run;
    run.jobs = static_cast<int>(std::min<long>(settings.pairs, std::numeric_limits<int>::max()));
    run.threads = settings.threads;
    run.play = [&](int p, RunnerSlot& slot) {
        const OpeningLine& opening = settings.openings[static_cast<std::size_t>(p) % settings.openings.size()];
        PlayedPair pair;
        std::ostringstream text;
        for (int g = 0; g < 2; ++g) {
            const bool oneWhite = g == 0;
            // Game numbers run from 1 without gaps: pair 3 plays games 7 and 8. The number is also
            // the seed, so it does not depend on the thread that plays the game.
            const long number = 2L * p + g + 1;
            QuickGame game;
            playSeededGame(oneWhite ? settings.engine1 : settings.engine2,
                           oneWhite ? settings.engine2 : settings.engine1, opening, settings.limits, settings.plyLimit,
                           static_cast<std::uint32_t>(number), MatchTableSlots, game, slot.line);
            pair.points[g] = engine1Points(game.result, oneWhite);
            if (record)
                writeQuickGame(text, game, number, "vrnchess paired match", oneWhite ? "engine 1" : "engine 2",
                               oneWhite ? "engine 2" : "engine 1");
        }
        pair.text = text.str();
        return pair;
    };
    // Counted in pair order; a decided test stops the match, and pairs
    // already under way are not counted.
    run.commit = [&](int, PlayedPair& pair) {
        outcome.statistics.addPair(pair.points[0], pair.points[1]);
        if (record) {
            *record << pair.text;
            record->flush();
        }
        pairDone(outcome.statistics);
        if (settings.sprt)
            outcome.verdict = settings.sprt->verdict(outcome.statistics);
        // Without a test the verdict stays Undecided, so the match runs through all its pairs.
        return outcome.verdict == Sprt::Verdict::Undecided;
    };
    runInOrder(run);
    return outcome;
}

} // namespace vrnchess
