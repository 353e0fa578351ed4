/*
 * Generates self-play games and random openings, and holds the option readers for openings,
 * threads and weights that the fit and label modes call too. A games run first cuts the file back
 * to whole games, takes their number as the index to go on from, and then appends each game as it
 * is handed over. The file is thus the only record of progress, and COUNT is the total it should
 * reach. Faults travel as text, with an empty string for success.
 */
#include "tools/vrnbench/bench_common.h"
#include "tools/vrnbench/mode_words.h"
#include "tools/vrnbench/options.h"
#include "tools/vrnbench/weights_io.h"

#include "vrnchess/tuning/game_generation.h"
#include "vrnchess/tuning/opening_book.h"
#include "vrnchess/selfplay/record_file.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace vrnbench {

using namespace vrnchess;

// Prints its own message on failure, so callers only return their status. A file that parses but
// holds no openings counts as a failure too.
bool readOpeningsFile(const std::string& path, std::vector<OpeningLine>& openings)
{
    std::ifstream in(path);
    std::string error;
    if (!in) {
        std::fprintf(stderr, "vrnbench: cannot read the openings file %s\n", path.c_str());
        return false;
    }
    if (!readOpenings(in, openings, error)) {
        std::fprintf(stderr, "vrnbench: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    if (openings.empty()) {
        std::fprintf(stderr, "vrnbench: %s holds no openings\n", path.c_str());
        return false;
    }
    return true;
}

// The default is one thread per core the library reports; hardware_concurrency may return 0 when
// it cannot tell, and then one thread is used.
bool threadsOption(const ModeOptions& options, int& threads)
{
    const unsigned cores = std::thread::hardware_concurrency();
    long long value = cores > 0 ? cores : 1;
    if (!options.integer("threads", 1, 256, value))
        return false;
    threads = static_cast<int>(value);
    return true;
}

// An absent option is a success that leaves the caller's weights as they were, so callers set
// their defaults beforehand.
bool weightsOption(const ModeOptions& options, const std::string& name, EvaluationParameters& weights)
{
    if (!options.has(name))
        return true;
    std::string error;
    if (loadWeightsFile(options.text(name, ""), weights, error))
        return true;
    std::fprintf(stderr, "vrnbench: %s\n", error.c_str());
    return false;
}

// games FILE COUNT: self-play games for the fit, appended to FILE as PGN up
// to COUNT games in all; a run that finds games in FILE goes on after them.
int gamesMode(int argc, char** argv)
{
    ModeOptions options;
    if (!options.parse(argc, argv, {"nodes", "depth", "threads", "openings", "plies", "seed", "weights", "max-plies"}))
        return 2;
    int count = 0;
    // parseInt takes only a text that is a number as a whole, so "100x" gets the usage message.
    if (options.positional.size() != 2 || !parseInt(options.positional[1].c_str(), count) || count < 1) {
        std::fprintf(stderr, "usage: vrnbench games FILE COUNT [--nodes N] [--depth D] [--threads T] "
                             "[--openings FILE | --plies P] [--seed S] [--weights FILE] [--max-plies N]\n");
        return 2;
    }
    GenerationSettings settings;
    long long nodes = 5000, depth = MainSearchPlyLimit, plies = 8, seed = 1, maxPlies = 400;
    // These ranges are what make the narrowing casts below lossless: the seed, for one, is held to
    // 32 bits. The node limit may go to 2^40 and stays a long long.
    if (!options.integer("nodes", 1, 1LL << 40, nodes) || !options.integer("depth", 1, MainSearchPlyLimit, depth) ||
        !options.integer("plies", 0, 40, plies) || !options.integer("seed", 0, 0xFFFFFFFFLL, seed) ||
        !options.integer("max-plies", 1, MaxGamePlies - 100, maxPlies) || !threadsOption(options, settings.threads) ||
        !weightsOption(options, "weights", settings.weights))
        return 2;
    if (options.has("openings") && !readOpeningsFile(options.text("openings", ""), settings.openings))
        return 2;
    settings.limits.nodes = nodes;
    settings.limits.depth = static_cast<int>(depth);
    settings.randomPlies = static_cast<int>(plies);
    settings.seed = static_cast<std::uint32_t>(seed);
    settings.plyLimit = static_cast<int>(maxPlies);

    const std::string path = options.positional[0];
    // A run stopped by a full disk or a kill may have left half a game at
    // the end: it is dropped, and the run goes on after the whole games.
    WholeRecords written;
    const std::string cutFault = cutToWholeRecords(path, 1, written);
    if (!cutFault.empty()) {
        std::fprintf(stderr, "vrnbench: %s ends in a partial game that cannot be dropped: %s\n", path.c_str(),
                     cutFault.c_str());
        return 1;
    }
    if (written.dropped > 0)
        std::printf("games %s ended in a partial game: the %ju bytes after its %ld whole games are dropped\n",
                    path.c_str(), written.dropped, written.games);
    // Games count from 0 here, so the number of whole games is also the index of the next one.
    // With 300 in the file and a COUNT of 1000, indices 300 to 999 are played, shown as games 301
    // to 1000.
    const long first = written.games;
    // Appending nothing finds out whether the file can be written before any time is spent on
    // playing.
    if (const std::string fault = appendWhole(path, ""); !fault.empty()) {
        std::fprintf(stderr, "vrnbench: cannot write %s: %s\n", path.c_str(), fault.c_str());
        return 1;
    }
    if (first >= count) {
        std::printf("games %s already holds %ld games\n", path.c_str(), first);
        return 0;
    }
    std::printf("games %ld to %d into %s, %lld nodes a move, %d threads\n", first + 1, count, path.c_str(), nodes,
                settings.threads);
    std::fflush(stdout);
    const auto start = Clock::now();
    long lastShown = first;
    long played = first;
    std::string writeFault;
    // The fault is kept outside the callback because its bool result cannot carry the reason; the
    // message after the run needs it.
    const auto write = [&](const std::string& game) {
        writeFault = appendWhole(path, game);
        return writeFault.empty();
    };
    generateGames(settings, first, count, write, [&](const GenerationProgress& state) {
        // Updated before the early return, so that a later write failure is reported with the
        // exact number of games and not the last one shown.
        played = state.played;
        // Reports come after at least 100 more games, or when COUNT is reached. As the run starts
        // below COUNT, a report always has at least one new game, so the divisions by done below
        // are never by zero.
        if (state.played - lastShown < 100 && state.played != count)
            return;
        lastShown = state.played;
        const double seconds = static_cast<double>(millisecondsSince(start)) / 1000.0;
        // Speed is judged on this run's games alone. Starting from 200 towards 1000, 300 games
        // after 50 s are 100 done at 0.5 s each, and the 700 left give about 350 s.
        const long done = state.played - first;
        std::printf("games %ld of %d: +%ld =%ld -%ld (White's view), %.0f plies a game, %.0f s, about %.0f s left\n",
                    state.played, count, state.whiteWins, state.draws, state.blackWins,
                    static_cast<double>(state.plies) / static_cast<double>(done), seconds,
                    seconds / static_cast<double>(done) * static_cast<double>(count - state.played));
        std::fflush(stdout);
    });
    // A game that failed to be written is not among those played, hence the + 1 for its number.
    if (!writeFault.empty()) {
        std::fprintf(stderr, "vrnbench: writing game %ld to %s failed: %s; the file holds %ld whole games\n",
                     played + 1, path.c_str(), writeFault.c_str(), played);
        return 1;
    }
    std::printf("games %d time_ms %lld\n", count, millisecondsSince(start));
    return 0;
}

// openings COUNT: distinct balanced random openings, one a line, for the
// match and for the games.
int openingsMode(int argc, char** argv)
{
    ModeOptions options;
    if (!options.parse(argc, argv, {"plies", "balance", "depth", "seed"}))
        return 2;
    int count = 0;
    if (options.positional.size() != 1 || !parseInt(options.positional[0].c_str(), count) || count < 1) {
        std::fprintf(stderr, "usage: vrnbench openings COUNT [--plies P] [--balance CP] [--depth D] [--seed S]\n");
        return 2;
    }
    long long plies = 8, balance = 50, depth = 7, seed = 1;
    if (!options.integer("plies", 1, 40, plies) || !options.integer("balance", 0, 1000, balance) ||
        !options.integer("depth", 1, 20, depth) || !options.integer("seed", 0, 0xFFFFFFFFLL, seed))
        return 2;
    PlayContext line;
    const std::vector<OpeningLine> openings =
        makeOpenings(EvaluationParameters{}, count, static_cast<int>(plies), static_cast<int>(balance), static_cast<int>(depth),
                     static_cast<std::uint32_t>(seed), line);
    // The header goes out with the list and repeats every setting, defaults included, so the list
    // can be made again from it. Its first number is how many were found, the later one how many
    // were asked for.
    std::printf("# %zu distinct openings of %lld plies, scored within %lld cp at depth %lld (vrnbench openings %d "
                "--plies %lld --balance %lld --depth %lld --seed %lld)\n",
                openings.size(), plies, balance, depth, count, plies, balance, depth, seed);
    for (const OpeningLine& opening : openings)
        std::printf("%s\n", openingText(opening).c_str());
    // Too few openings is a failure only after those found are printed: 480 of 500 are all listed,
    // then the status is 1. The message goes to stderr and stays out of a redirected list.
    if (static_cast<int>(openings.size()) < count) {
        std::fprintf(stderr, "vrnbench: only %zu distinct openings found\n", openings.size());
        return 1;
    }
    return 0;
}

} // namespace vrnbench
