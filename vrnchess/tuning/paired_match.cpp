/*
 * Worker threads claim pair numbers from a shared counter, play both games of a pair, and park the
 * result in a map until its turn to be counted comes. Whichever thread fills the gap counts the
 * waiting pairs in order, writes their games and asks the test for a verdict. The map, the outcome
 * and nextToCount are touched by the workers only under the lock.
 */
#include "vrnchess/tuning/paired_match.h"

#include "vrnchess/tuning/on_threads.h"
#include "vrnchess/tuning/pgn_writer.h"

#include <atomic>
#include <map>
#include <mutex>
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
    // Compares two truths: a Black win with engine 1 as Black is false == false, so 2 points.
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
    // The opening is chosen modulo the list's size, which must not be 0.
    if (settings.openings.empty())
        return outcome;
    std::atomic<long> nextPair{0};
    std::atomic<bool> decided{false};
    std::mutex lock;
    std::map<long, PlayedPair> finished;
    long nextToCount = 0;

    const auto work = [&]() {
        // Each thread plays its games in a line of its own.
        PlayContext line;
        // fetch_add hands each pair number to one thread only. A pair claimed before the decision
        // is still played out.
        for (long p; !decided.load() && (p = nextPair.fetch_add(1)) < settings.pairs;) {
            const OpeningLine& opening = settings.openings[static_cast<std::size_t>(p) % settings.openings.size()];
            PlayedPair pair;
            std::ostringstream text;
            for (int g = 0; g < 2; ++g) {
                const bool oneWhite = g == 0;
                QuickGame game;
                // The seed is the game's number from 1, whichever thread plays it: pair 3 gives
                // games 7 and 8.
                playSeededGame(oneWhite ? settings.engine1 : settings.engine2,
                               oneWhite ? settings.engine2 : settings.engine1, opening, settings.limits,
                               settings.plyLimit, static_cast<std::uint32_t>(p * 2 + g + 1), MatchTableSlots, game,
                               line);
                pair.points[g] = engine1Points(game.result, oneWhite);
                if (record)
                    writeQuickGame(text, game, p * 2 + g + 1, "vrnchess paired match", oneWhite ? "engine 1" : "engine 2",
                                   oneWhite ? "engine 2" : "engine 1");
            }
            pair.text = text.str();

            // Held to the end of the loop body, so calls of pairDone and writes to the record
            // never overlap; a slow pairDone holds up the other threads here.
            const std::lock_guard<std::mutex> guard(lock);
            finished.emplace(p, std::move(pair));
            // If pairs 1 and 2 finish before 0, they wait and all three are counted when 0
            // arrives. Testing `decided` again keeps pairs behind the deciding one out of the
            // statistics.
            while (!decided.load() && !finished.empty() && finished.begin()->first == nextToCount) {
                const PlayedPair& next = finished.begin()->second;
                outcome.statistics.addPair(next.points[0], next.points[1]);
                if (record) {
                    *record << next.text;
                    record->flush();
                }
                // `next` refers into the map, so the entry may go only after its last use.
                finished.erase(finished.begin());
                ++nextToCount;
                pairDone(outcome.statistics);
                if (settings.sprt) {
                    outcome.verdict = settings.sprt->verdict(outcome.statistics);
                    if (outcome.verdict != Sprt::Verdict::Undecided)
                        decided.store(true);
                }
            }
        }
    };
    auto onThread = [&work](int) { work(); };
    runOnThreads(settings.threads, onThread);
    return outcome;
}

} // namespace vrnchess
