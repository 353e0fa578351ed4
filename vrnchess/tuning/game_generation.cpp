/*
 * Plays self-play games on several threads and hands on their PGN text in game order.
 * generateGames fills an OrderedRun with two callbacks: play turns a job index into a game number,
 * finds an opening and returns the game's text, result and length, and commit writes that text and
 * then updates the totals. Openings and seeds come from the settings and the game number, not from
 * the slot that happens to play the game.
 */
#include "vrnchess/tuning/game_generation.h"

#include "vrnchess/selfplay/ordered_runner.h"
#include "vrnchess/tuning/pgn_writer.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vrnchess {

namespace {

// Small tables: the games are short thinks, and many run at once.
constexpr std::uint32_t GameTableSlots = 1u << 16;
constexpr int OpeningWindow = 30;

std::uint32_t gameSeed(std::uint32_t seed, long game)
{
    // Unsigned arithmetic wraps, and the odd multiplier keeps the seeds of different games apart:
    // games 0 and 1 differ by 40503.
    return seed * SeedSpacing + static_cast<std::uint32_t>(game) * 40503u + 1u;
}

} // namespace

void generateGames(const GenerationSettings& settings, long first, long last,
                   const std::function<bool(const std::string& game)>& write,
                   const std::function<void(const GenerationProgress&)>& progress)
{
    struct PlayedGame {
        std::string text;
        GameResult result;
        long plies;
    };
    GenerationProgress state;
    state.played = first;
    OrderedRun<PlayedGame> run;
    // With first 40 and last 100 there are 60 jobs, and job 0 is game 40; a last below first gives
    // no jobs.
    run.jobs = static_cast<int>(std::max(0L, last - first));
    run.threads = settings.threads;
    // A scratch Engine per slot chooses the random openings.
    std::vector<std::unique_ptr<Engine>> scratch(static_cast<std::size_t>(std::max(1, settings.threads)));
    run.play = [&](int job, RunnerSlot& slot) {
        const long g = first + job;
        PlayContext& line = slot.line;
        std::unique_ptr<Engine>& chooser = scratch[static_cast<std::size_t>(slot.index)];
        // Built on the slot's first job, since the Engine needs that slot's line; later jobs reuse
        // it.
        if (!chooser)
            chooser = std::make_unique<Engine>(line, settings.weights);
        OpeningLine opening;
        if (!settings.openings.empty()) {
            opening = settings.openings[static_cast<std::size_t>(g) % settings.openings.size()];
        } else {
            // The quiescence scores of the choice hang on the line's
            // history of quiet moves too.
            line.history.clear();
            line.random.seed(gameSeed(settings.seed, g));
            opening = randomOpening(*chooser, settings.randomPlies, OpeningWindow);
        }
        QuickGame game;
        // The XOR gives the play a different seed from the one that drew the opening.
        playSeededGame(settings.weights, settings.weights, opening, settings.limits, settings.plyLimit,
                       gameSeed(settings.seed, g) ^ 0x5bd1e995u, GameTableSlots, game, line);
        std::ostringstream text;
        writeQuickGame(text, game, g + 1, "vrnchess self-play", "vrnchess", "vrnchess");
        return PlayedGame{text.str(), game.result, static_cast<long>(game.moves.size())};
    };
    // Written in game order, so an interrupted file holds the first games whole.
    run.commit = [&](int, PlayedGame& game) {
        // A failed write returns before the totals change, so they count only games that were
        // written.
        if (!write(game.text))
            return false;
        if (game.result == GameResult::WhiteWins)
            ++state.whiteWins;
        else if (game.result == GameResult::BlackWins)
            ++state.blackWins;
        else
            ++state.draws;
        state.plies += game.plies;
        ++state.played;
        progress(state);
        return true;
    };
    runInOrder(run);
}

} // namespace vrnchess
