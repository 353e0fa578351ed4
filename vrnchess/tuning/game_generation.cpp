/*
 * Plays numbered self-play games on several threads and writes them in number order. The threads
 * take numbers from a shared atomic counter and play without holding the lock. A finished game's
 * text then waits in a map, under the lock, until all games before it are written. Seeds come from
 * the run's seed and the game number, not from the thread, so it does not matter which thread
 * plays which game.
 */
#include "vrnchess/tuning/game_generation.h"

#include "vrnchess/tuning/on_threads.h"
#include "vrnchess/tuning/pgn_writer.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace vrnchess {

namespace {

// Small tables: the games are short thinks, and many run at once.
constexpr std::uint32_t GameTableSlots = 1u << 16;
constexpr int OpeningWindow = 30;

// The arithmetic wraps modulo 2^32. As 40503 is odd, different game numbers below 2^32 give
// different results under one seed.
std::uint32_t gameSeed(std::uint32_t seed, long game)
{
    return seed * 2654435761u + static_cast<std::uint32_t>(game) * 40503u + 1u;
}

} // namespace

void generateGames(const GenerationSettings& settings, long first, long last, std::ostream& out,
                   const std::function<void(const GenerationProgress&)>& progress)
{
    std::atomic<long> nextGame{first};
    std::mutex lock;
    std::map<long, std::string> finished; // by number, until all before are written
    long nextToWrite = first;
    GenerationProgress state;
    // Starts at first, not 0, so that a continued run also counts the games written earlier.
    state.played = first;

    const auto work = [&]() {
        // Each thread plays its games in a line of its own.
        PlayContext line;
        auto scratch = std::make_unique<Engine>(line, settings.weights);
        // fetch_add gives each number to one thread only. Every thread ends by drawing a number at
        // or past last, which is simply dropped.
        for (long g; (g = nextGame.fetch_add(1)) < last;) {
            OpeningLine opening;
            if (!settings.openings.empty()) {
                opening = settings.openings[static_cast<std::size_t>(g) % settings.openings.size()];
            } else {
                // The quiescence scores of the choice hang on the line's
                // history of quiet moves too.
                line.history.clear();
                // Seeded anew for each game; otherwise the opening would depend on the games this
                // thread happened to play before.
                line.random.seed(gameSeed(settings.seed, g));
                opening = randomOpening(*scratch, settings.randomPlies, OpeningWindow);
            }
            QuickGame game;
            playSeededGame(settings.weights, settings.weights, opening, settings.limits, settings.plyLimit,
                           gameSeed(settings.seed, g) ^ 0x5bd1e995u, GameTableSlots, game, line);
            std::ostringstream text;
            writeQuickGame(text, game, g + 1, "vrnchess self-play", "vrnchess", "vrnchess");

            // Guards the map, the totals, the stream and the progress call together, so a slow
            // callback holds up the other threads when they finish a game.
            const std::lock_guard<std::mutex> guard(lock);
            finished.emplace(g, text.str());
            if (game.result == GameResult::WhiteWins)
                ++state.whiteWins;
            else if (game.result == GameResult::BlackWins)
                ++state.blackWins;
            else
                ++state.draws;
            state.plies += static_cast<long>(game.moves.size());
            // If game 5 ends before game 4, it stays in the map; the thread that finishes game 4
            // then writes both. Flushing after each game keeps whole games in the file if the run
            // is interrupted.
            while (!finished.empty() && finished.begin()->first == nextToWrite) {
                out << finished.begin()->second;
                out.flush();
                finished.erase(finished.begin());
                ++nextToWrite;
                state.played = nextToWrite;
                progress(state);
            }
        }
    };
    // The part number is ignored, because the shared counter hands out the games and a thread with
    // short games simply plays more of them.
    auto onThread = [&work](int) { work(); };
    runOnThreads(settings.threads, onThread);
}

// Counts lines that begin with the Result tag; the same text further along a line does not count.
long countWrittenGames(std::istream& in)
{
    long count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[Result \"", 0) == 0)
            ++count;
    return count;
}

} // namespace vrnchess
