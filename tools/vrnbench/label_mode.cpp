/*
 * Plays self-play games into a binary file of labelled positions, and prints such a file as text.
 * A labelling run reads the state of an existing file, cuts it back to the records it keeps, and
 * appends from the next game on. A signal only raises a flag that the generation is given, so
 * control comes back here for the closing summary. Progress and faults go to stderr, which leaves
 * stdout to the summary line or the text.
 */
#include "tools/vrnbench/bench_common.h"
#include "tools/vrnbench/mode_words.h"
#include "tools/vrnbench/options.h"

#include "vrnchess/tuning/label_generation.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace vrnbench {

using namespace vrnchess;


namespace {

// Compared with milliseconds below, hence the factor of 1000 there.
constexpr long long ProgressSeconds = 30;

// At namespace scope because a signal handler gets no argument through which to reach the run's
// own state.
std::atomic<bool> interrupted{false};
// A signal handler may do very little beyond setting a lock-free atomic, so stopping and reporting
// are left to the normal flow. std::signal takes a plain function, here with C linkage.
extern "C" void stopLabelling(int) { interrupted.store(true); }

} // namespace

// label FILE COUNT: positions of self-play games by the search UCI plays
// by default, each with its search's score and the game's result, appended
// to FILE (see LabelledPosition for the records) until it holds COUNT. A run
// that finds positions in FILE plays the last game they come from again and
// goes on from there, so that the same words continue an interrupted run.
int labelMode(int argc, char** argv)
{
    ModeOptions options;
    if (!options.parse(argc, argv,
                       {"nodes", "depth", "threads", "openings", "random-plies", "seed", "weights", "max-plies"}))
        return 2;
    int count = 0;
    if (options.positional.size() != 2 || !parseInt(options.positional[1].c_str(), count) || count < 1) {
        std::fprintf(stderr, "usage: vrnbench label FILE COUNT [--nodes N | --depth D] [--threads T] "
                             "[--openings FILE] [--random-plies P] [--seed S] [--weights FILE] [--max-plies N]\n");
        return 2;
    }
    // Asks whether the options were given, not what they hold, since nodes has a default and would
    // always look set.
    if (options.has("nodes") && options.has("depth")) {
        std::fprintf(stderr, "vrnbench label: give --nodes or --depth, not both\n");
        return 2;
    }
    LabelSettings settings;
    // A depth of 0 stands for "not given"; the option's range starts at 1, so a user cannot enter
    // it. The random plies and the ply limit default to what LabelSettings holds.
    long long nodes = 5000, depth = 0, randomPlies = settings.randomPlies, seed = 1, maxPlies = settings.plyLimit;
    if (!options.integer("nodes", 1, 1LL << 40, nodes) || !options.integer("depth", 1, MainSearchPlyLimit, depth) ||
        !options.integer("random-plies", 0, 40, randomPlies) || !options.integer("seed", 0, 0xFFFFFFFFLL, seed) ||
        !options.integer("max-plies", 1, MaxGamePlies - 100, maxPlies) || !threadsOption(options, settings.threads) ||
        !weightsOption(options, "weights", settings.configuration.weights))
        return 2;
    // Weights of the user's own score only under the weighted evaluation.
    if (options.has("weights"))
        settings.configuration.network = nullptr;
    if (options.has("openings") && !readOpeningsFile(options.text("openings", ""), settings.openings))
        return 2;
    // Just one of the two limits is set; the other keeps the value LabelSettings gave it.
    if (depth > 0)
        settings.limits.depth = static_cast<int>(depth);
    else
        settings.limits.nodes = nodes;
    settings.randomPlies = static_cast<int>(randomPlies);
    settings.seed = static_cast<std::uint32_t>(seed);
    settings.plyLimit = static_cast<int>(maxPlies);

    const std::string path = options.positional[0];
    LabelFileState state;
    {
        // The inner block closes the file before it is resized below, which some platforms refuse
        // while it is open. A file that cannot be opened leaves the state at its defaults.
        std::ifstream existing(path, std::ios::binary);
        if (existing)
            state = labelFileState(existing);
    }
    // Tested on all whole records and before the cut, so a file that already has enough is left
    // untouched. With 1000 whole records, 30 of them from the last game, a COUNT of 1000 ends
    // here, while 2000 goes on from the 970 kept.
    if (state.wholeRecords >= count) {
        std::fprintf(stderr, "label: %s already holds %ld positions\n", path.c_str(), state.wholeRecords);
        return 0;
    }
    std::error_code error;
    // A missing file is no error: exists then returns false with the error clear, and the cut is
    // skipped. Otherwise the length becomes the kept records times the record size, which also
    // drops a partial record at the end.
    if (std::filesystem::exists(path, error))
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(state.keptRecords) *
                                               LabelledPosition::RecordBytes, error);
    if (error) {
        std::fprintf(stderr, "vrnbench: cannot cut %s back to its whole games: %s\n", path.c_str(),
                     error.message().c_str());
        return 1;
    }
    // Append mode puts new records right after the kept ones, so the cut has to come first.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) {
        std::fprintf(stderr, "vrnbench: cannot write %s\n", path.c_str());
        return 1;
    }
    std::fprintf(stderr, "label: positions %ld to %d into %s from game %ld, %s %lld a move, %d threads\n",
                 state.keptRecords + 1, count, path.c_str(), state.nextGame, depth > 0 ? "depth" : "nodes",
                 depth > 0 ? depth : nodes, settings.threads);

    // An interrupt ends the run after the games being played, written whole.
    std::signal(SIGINT, stopLabelling);
    std::signal(SIGTERM, stopLabelling);
    const auto start = Clock::now();
    long long lastShown = 0;
    LabelProgress last;
    // Starts at the kept records so that the summary is right even if the run stops before the
    // first progress call.
    last.positions = state.keptRecords;
    generateLabelledPositions(settings, state.nextGame, state.keptRecords, count, out, interrupted,
                              [&](const LabelProgress& progress) {
                                  // Stored before the time check, so the summary has the latest
                                  // numbers even when no line was printed for them.
                                  last = progress;
                                  const long long ms = millisecondsSince(start);
                                  // Prints at most every 30 seconds, except that reaching COUNT is
                                  // shown at once.
                                  if (ms - lastShown < ProgressSeconds * 1000 && progress.positions < count)
                                      return;
                                  lastShown = ms;
                                  // The kept records are left out so that the rate is this run's
                                  // own. From 970 to 1570 positions in 360000 ms is 600 in 0.1
                                  // hours, or 6000 an hour.
                                  const long made = progress.positions - state.keptRecords;
                                  const double hours = static_cast<double>(ms) / 3.6e6;
                                  std::fprintf(stderr,
                                               "label: %ld of %d positions, %ld games this run, %.0f s, "
                                               "%.0f positions an hour\n",
                                               progress.positions, count, progress.games,
                                               static_cast<double>(ms) / 1000.0,
                                               hours > 0 ? static_cast<double>(made) / hours : 0.0);
                              });
    // The stream remembers a failed write, so it can be tested once after the run.
    if (!out) {
        std::fprintf(stderr, "vrnbench: writing %s failed\n", path.c_str());
        return 1;
    }
    std::printf("label %ld positions %ld games time_ms %lld%s\n", last.positions, last.games,
                millisecondsSince(start), interrupted.load() ? " interrupted" : "");
    // An interrupted run returns 1 even though its positions stay in the file, so a script can
    // tell it from a finished one.
    return interrupted.load() ? 1 : 0;
}

// labeltext FILE: the positions of a file `label` wrote, one a line as
// "FEN | score | result", score and result from White's point of view.
int labelTextMode(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vrnbench labeltext FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vrnbench: cannot read %s\n", argv[1]);
        return 1;
    }
    // Must come before the first output to std::cout. It speeds up long listings, but printf to
    // stdout should then not be mixed in.
    std::ios::sync_with_stdio(false);
    while (const std::optional<LabelledPosition> position = readLabelledPosition(in))
        std::cout << position->textLine() << '\n';
    // Flushing before the test lets a full disk or a closed pipe show in the exit status, not only
    // after it has been decided.
    std::cout.flush();
    return std::cout ? 0 : 1;
}

} // namespace vrnbench
