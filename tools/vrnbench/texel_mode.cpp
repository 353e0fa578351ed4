/*
 * Tunes the evaluation weights to game results. The games are read from PGN files and their quiet
 * positions split into a fitted set and a kept-out set, each of which becomes a TexelFit; the
 * search moves weights by the first and only measures the second. After each pass a callback saves
 * the weights and then a small checkpoint, and a later run with the same positions and terms goes
 * on from that pair. The same evaluation rules must reach the extraction and both fits, or
 * positions would be chosen by one evaluation and fitted by another.
 */
#include "tools/vrnbench/bench_common.h"
#include "tools/vrnbench/mode_words.h"
#include "tools/vrnbench/options.h"
#include "tools/vrnbench/quiet_positions.h"
#include "tools/vrnbench/weights_io.h"

#include "vrnchess/tuning/on_threads.h"
#include "vrnchess/tuning/pgn_reader.h"
#include "vrnchess/tuning/texel_fit.h"
#include "vrnchess/tuning/tuning_positions.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace vrnbench {

using namespace vrnchess;


namespace {

// The first line of a checkpoint must equal this exactly; a file that begins otherwise counts as
// no checkpoint, and the fit starts afresh.
constexpr const char* CheckpointHeader = "vrnbench texel checkpoint";

// What a stopped fit needs besides its weights, which stay in the weights file. `positions` and
// `extended` are there to refuse a run on other data or other terms.
struct Checkpoint {
    double k = 0.0;
    int step = 0;
    int pass = 0;
    std::size_t positions = 0;
    // Written only for a fit with the extended terms, so that a classic
    // checkpoint stays as it was and neither fit goes on from the other's.
    bool extended = false;
};

// Reads name and value pairs in any order. The first four fields must all be there; "evaluation"
// may be missing and then leaves `extended` false. A value that does not parse stops the loop and
// gives false. Unknown names, and the "error" that writeCheckpoint adds for the reader, are
// skipped to the end of their line. On false `checkpoint` may be partly filled.
bool readCheckpoint(const std::string& path, Checkpoint& checkpoint)
{
    std::ifstream in(path);
    std::string header;
    if (!in || !std::getline(in, header) || header != CheckpointHeader)
        return false;
    std::string name;
    bool k = false, step = false, pass = false, positions = false;
    while (in >> name) {
        if (name == "k")
            k = static_cast<bool>(in >> checkpoint.k);
        else if (name == "step")
            step = static_cast<bool>(in >> checkpoint.step);
        else if (name == "pass")
            pass = static_cast<bool>(in >> checkpoint.pass);
        else if (name == "positions")
            positions = static_cast<bool>(in >> checkpoint.positions);
        else if (name == "evaluation") {
            std::string terms;
            in >> terms;
            checkpoint.extended = terms == "extended";
        }
        else
            in.ignore(1 << 20, '\n');
    }
    return k && step && pass && positions;
}

bool writeCheckpoint(const std::string& path, const Checkpoint& checkpoint, double error)
{
    // Written beside the old checkpoint and renamed at the end, so that a run stopped while
    // writing leaves no half-written file under `path`.
    const std::string temporary = path + ".new";
    {
        // The block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temporary);
        char k[64];
        // 17 significant digits bring a double back exactly. The stream's default of six would
        // turn 1.23456789 into 1.23457, and the resumed fit would go on with another k.
        std::snprintf(k, sizeof k, "%.17g", checkpoint.k);
        out << CheckpointHeader << "\nk " << k << "\nstep " << checkpoint.step << "\npass " << checkpoint.pass
            << "\npositions " << checkpoint.positions << "\nerror " << error << '\n';
        if (checkpoint.extended)
            out << "evaluation extended\n";
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

bool readQuietPositions(const std::vector<std::string>& paths, int skipPlies, const EvaluationRules& rules,
                        int threads, std::vector<TuningPosition>& fitPositions,
                        std::vector<TuningPosition>& checkPositions)
{
    // The games, in the order of the files.
    std::vector<ReadGame> games;
    for (const std::string& path : paths) {
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "vrnbench: cannot read %s\n", path.c_str());
            return false;
        }
        PgnReader reader(in);
        // Lets the line for each file count its own games: 120 before and 200 after prints 80.
        const std::size_t before = games.size();
        for (ReadGame game; reader.next(game);)
            games.push_back(std::move(game));
        std::printf("texel read %zu games from %s", games.size() - before, path.c_str());
        if (reader.skippedUnfinished || reader.skippedIllegal)
            std::printf(" (skipped %d unfinished, %d that could not be replayed: %s)", reader.skippedUnfinished,
                        reader.skippedIllegal, reader.firstProblem.c_str());
        std::printf("\n");
    }
    // Checked over all files together, so one file without finished games does no harm while
    // another has some.
    if (games.empty()) {
        std::fprintf(stderr, "vrnbench: no finished games to fit\n");
        return false;
    }

    // Their quiet positions, a share of the games at a time per thread.
    PositionFilter filter;
    filter.skipPlies = skipPlies;
    // One list per thread, so that the threads append without locking.
    std::vector<std::vector<TuningPosition>> fitParts(static_cast<std::size_t>(threads));
    std::vector<std::vector<TuningPosition>> checkParts(static_cast<std::size_t>(threads));
    std::atomic<std::size_t> nextGame{0};
    // Each thread has its own play context, search and board; the games, the filter and the rules
    // are shared but only read.
    const auto extract = [&](int part) {
        PlayContext line;
        auto search = std::make_unique<Search>(line, EvaluationParameters{});
        search->evaluation->rules = rules;
        auto board = std::make_unique<Board>();
        // The atomic counter gives each game to one thread, and a thread that draws short games
        // simply takes more. With CheckShare 10, games 9, 19, 29 and so on, counted from 0 across
        // all files, go to the check set; fewer than ten games leave it empty.
        for (std::size_t g; (g = nextGame.fetch_add(1)) < games.size();)
            extractPositions(games[g], filter, *search, *board,
                             g % CheckShare == CheckShare - 1 ? checkParts[static_cast<std::size_t>(part)]
                                                              : fitParts[static_cast<std::size_t>(part)]);
    };
    runOnThreads(threads, extract);
    for (int part = 0; part < threads; ++part) {
        // Appended, so whatever the caller's lists already hold stays in front.
        fitPositions.insert(fitPositions.end(), fitParts[static_cast<std::size_t>(part)].begin(),
                            fitParts[static_cast<std::size_t>(part)].end());
        checkPositions.insert(checkPositions.end(), checkParts[static_cast<std::size_t>(part)].begin(),
                              checkParts[static_cast<std::size_t>(part)].end());
    }
    return true;
}

// texel WEIGHTS PGN...: fits the 35 weights to the results of the games,
// writing WEIGHTS (and its checkpoint) after every pass; a run that finds
// the checkpoint goes on from it.
int texelMode(int argc, char** argv)
{
    ModeOptions options;
    if (!options.parse(argc, argv, {"threads", "skip-plies", "checkpoint", "passes", "step", "start"}, {"extended"}))
        return 2;
    // The first positional word is the file to write, the others are the games. Bad usage returns
    // 2; a run that fails later returns 1.
    if (options.positional.size() < 2) {
        std::fprintf(stderr, "usage: vrnbench texel WEIGHTS GAMES.pgn... [--threads T] [--skip-plies N] "
                             "[--step S] [--passes N] [--start WEIGHTS] [--checkpoint FILE] [--extended]\n");
        return 2;
    }
    int threads = 1;
    long long skipPlies = 16, step = 8, passes = 1000;
    EvaluationParameters start;
    if (!threadsOption(options, threads) || !options.integer("skip-plies", 0, 1000, skipPlies) ||
        !options.integer("step", 1, 64, step) || !options.integer("passes", 0, 1000000, passes) ||
        !weightsOption(options, "start", start))
        return 2;
    // With the extended terms, as the UCI scaling search plays by default:
    // both the choice of quiet positions and the fit evaluate with them.
    const bool extended = options.has("extended");
    const EvaluationRules rules = extended ? EvaluationRules::extended() : EvaluationRules::classic();
    const std::string weightsPath = options.positional[0];
    const std::string checkpointPath = options.text("checkpoint", weightsPath + ".checkpoint");
    const auto began = Clock::now();

    std::vector<TuningPosition> fitPositions, checkPositions;
    if (!readQuietPositions(std::vector<std::string>(options.positional.begin() + 1, options.positional.end()),
                            static_cast<int>(skipPlies), rules, threads, fitPositions, checkPositions))
        return 1;
    // Counted before the lists are moved into the fits below, which leaves them no longer usable.
    const std::size_t positionCount = fitPositions.size() + checkPositions.size();
    std::printf("texel %zu quiet positions (%zu fitted, %zu kept out to check), %lld ms\n", positionCount,
                fitPositions.size(), checkPositions.size(), millisecondsSince(began));
    std::fflush(stdout);
    const TexelFit fit(std::move(fitPositions), threads, rules);
    // Never handed to the search: a kept-out error that rises while the fitted one falls shows
    // weights that suit only the fitted positions.
    const TexelFit check(std::move(checkPositions), threads, rules);

    TexelState state;
    state.weights = start;
    Checkpoint checkpoint;
    // When going on, the weights, k, step and pass come from the saved files, so --step has no
    // effect and --start only sets the weights that the result is compared with.
    if (readCheckpoint(checkpointPath, checkpoint)) {
        std::string error;
        if (checkpoint.extended != extended) {
            std::fprintf(stderr, "vrnbench: the checkpoint %s was made %s the extended terms: give --extended as "
                                 "it was given, or remove the checkpoint to start afresh\n",
                         checkpointPath.c_str(), checkpoint.extended ? "with" : "without");
            return 1;
        }
        // The count stands for the set of positions, since the saved k and step belong to the
        // positions they were found on.
        if (checkpoint.positions != positionCount) {
            std::fprintf(stderr, "vrnbench: the checkpoint %s was made from %zu positions, these games give %zu: "
                                 "give the same games, or remove the checkpoint to start afresh\n",
                         checkpointPath.c_str(), checkpoint.positions, positionCount);
            return 1;
        }
        if (!loadWeightsFile(weightsPath, state.weights, error)) {
            std::fprintf(stderr, "vrnbench: the checkpoint's weights: %s\n", error.c_str());
            return 1;
        }
        state.k = checkpoint.k;
        state.step = checkpoint.step;
        state.pass = checkpoint.pass;
        std::printf("texel goes on from %s: pass %d, step %d, k %.4f\n", checkpointPath.c_str(), state.pass,
                    state.step, state.k);
    } else {
        // A fresh fit first finds the k that suits the starting weights, because every error below
        // is measured with it.
        state.k = fit.fitScale(state.weights);
        state.step = static_cast<int>(step);
        std::printf("texel k %.4f, %lld ms\n", state.k, millisecondsSince(began));
    }
    // Measured after both branches, as k is needed. `start` is still the --start or default
    // weights here, even when the fit goes on from saved ones.
    const double startError = fit.error(start, state.k);
    const double startCheck = check.error(start, state.k);
    std::printf("texel start: error %.7f, kept-out error %.7f\n", startError, startCheck);
    std::fflush(stdout);

    // Cleared by any failed save and never set again, so the exit status tells of it even if a
    // later pass is saved.
    bool saved = true;
    texelSearch(fit, state, static_cast<int>(passes), [&](const TexelState& now, int moved) {
        std::string error;
        checkpoint = {now.k, now.step, now.pass, positionCount, extended};
        char note[192];
        std::snprintf(note, sizeof note, "fitted by vrnbench texel to %zu positions%s: pass %d, k %.4f, error %.7f",
                      positionCount, extended ? " with the extended terms" : "", now.pass, now.k, now.error);
        // The weights go first, and a failure there skips the checkpoint, so a checkpoint never
        // names a pass whose weights could not be saved.
        if (!saveWeightsFile(weightsPath, now.weights, note, error) ||
            !writeCheckpoint(checkpointPath, checkpoint, now.error)) {
            // An empty `error` is taken to mean that the checkpoint failed, and its path is shown
            // instead.
            std::fprintf(stderr, "vrnbench: could not save the fit (%s): the pass is lost\n",
                         error.empty() ? checkpointPath.c_str() : error.c_str());
            saved = false;
        }
        std::printf("texel pass %d: %d weights moved, next step %d, error %.7f, kept-out error %.7f, %lld s\n",
                    now.pass, moved, now.step, now.error, check.error(now.weights, now.k),
                    millisecondsSince(began) / 1000);
        std::fflush(stdout);
    });
    // No pass was made, as with --passes 0 in a fresh run, so the callback has written nothing.
    // The starting weights are saved so that the file exists, but no checkpoint, and the next run
    // starts afresh.
    if (state.pass == 0) {
        std::string error;
        if (!saveWeightsFile(weightsPath, state.weights,
                             extended ? "vrnbench texel with the extended terms, before any pass"
                                      : "vrnbench texel, before any pass",
                             error)) {
            std::fprintf(stderr, "vrnbench: %s\n", error.c_str());
            saved = false;
        }
    }

    std::printf("texel weights (start -> fitted):\n");
    for (int i = 0; i < TunableCount; ++i)
        std::printf("  %-24s %4d -> %4d\n", std::string(tunables[i].name).c_str(), start.getTunable(i),
                    state.weights.getTunable(i));
    // A step of 0 marks a finished search; any other means that it ended with steps still to try.
    std::printf("texel %s: %d passes, error %.7f -> %.7f, kept-out %.7f -> %.7f, time_ms %lld\n",
                state.step == 0 ? "done" : "stopped", state.pass, startError, state.error, startCheck,
                check.error(state.weights, state.k), millisecondsSince(began));
    return saved ? 0 : 1;
}

} // namespace vrnbench
