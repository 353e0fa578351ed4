/*
 * Fits evaluation weights to scored positions by gradient descent and saves them as a weights
 * file. Positions come from game files or from a label file, and are split into a set to fit and a
 * set kept out, whose error is only reported. Both sets become traces, the scale k is settled once
 * on the fitted set, the descent moves the weights, and the outcome is rounded and measured again
 * in that form. Saving comes last, so a run that fails earlier writes no weights. Status 2 means
 * unusable options, 1 a failure to read the positions or to save.
 */
#include "tools/vrnbench/bench_common.h"
#include "tools/vrnbench/mode_words.h"
#include "tools/vrnbench/options.h"
#include "tools/vrnbench/quiet_positions.h"
#include "tools/vrnbench/weights_io.h"

#include "vrnchess/tuning/texel_fit.h"
#include "vrnchess/tuning/trace_fit.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace vrnbench {

using namespace vrnchess;


namespace {

// The positions of a file `vrnbench label` wrote, every tenth game's into
// `check`.
bool readLabels(const std::string& path, std::vector<LabelledPosition>& fit, std::vector<LabelledPosition>& check)
{
    // Binary mode keeps the record bytes as they are on platforms that translate line ends in text
    // mode.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vrnbench: cannot read %s\n", path.c_str());
        return false;
    }
    // Whole games go to one side or the other, since positions of one game resemble each other and
    // share its result; splitting a game would make the kept-out error look better than it is.
    // With a share of ten, games 9, 19 and 29 go to the check.
    while (const std::optional<LabelledPosition> position = readLabelledPosition(in))
        (position->game % CheckShare == CheckShare - 1 ? check : fit).push_back(*position);
    // Only the fitted side must hold something: a file with games 0 to 8 alone passes with an
    // empty check.
    if (fit.empty()) {
        std::fprintf(stderr, "vrnbench: %s holds no labelled positions to fit\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

// fit WEIGHTS GAMES.pgn... | --labels FILE: the weights fitted by gradient
// over a trace of the positions (see TraceFit), written to WEIGHTS. The
// games' quiet positions are those `texel` fits; labelled positions are
// fitted to a blend of their search's score and their result.
int fitMode(int argc, char** argv)
{
    ModeOptions options;
    if (!options.parse(argc, argv, {"threads", "skip-plies", "epochs", "start", "labels", "lambda"}, {"extended"}))
        return 2;
    // The first word is the file to write, so games need at least two words, while --labels allows
    // just that one. Naming both sources is refused as well.
    if (options.positional.empty() || (options.positional.size() < 2 && !options.has("labels")) ||
        (options.positional.size() > 1 && options.has("labels"))) {
        std::fprintf(stderr, "usage: vrnbench fit WEIGHTS (GAMES.pgn... | --labels FILE [--lambda L]) [--threads T] "
                             "[--skip-plies N] [--epochs N] [--start WEIGHTS] [--extended]\n");
        return 2;
    }
    int threads = 1;
    long long skipPlies = 16, epochs = 2000;
    double lambda = 0.5;
    EvaluationParameters start;
    if (!threadsOption(options, threads) || !options.integer("skip-plies", 0, 1000, skipPlies) ||
        !options.integer("epochs", 0, 1000000, epochs) || !options.number("lambda", lambda) ||
        !weightsOption(options, "start", start))
        return 2;
    // The number option is read without bounds, unlike the integers above, so the range is
    // enforced here.
    if (lambda < 0.0 || lambda > 1.0) {
        std::fprintf(stderr, "vrnbench: --lambda needs a number from 0 to 1\n");
        return 2;
    }
    const bool extended = options.has("extended");
    const EvaluationRules rules = extended ? EvaluationRules::extended() : EvaluationRules::classic();
    const auto began = Clock::now();

    std::vector<TuningPosition> fitGames, checkGames;
    std::vector<LabelledPosition> fitLabels, checkLabels;
    // Both arms are true on failure. Only the chosen source's pair of vectors is filled, the other
    // stays empty, and the game list starts after the WEIGHTS word.
    if (options.has("labels") ? !readLabels(options.text("labels", ""), fitLabels, checkLabels)
                              : !readQuietPositions(std::vector<std::string>(options.positional.begin() + 1,
                                                                             options.positional.end()),
                                                    static_cast<int>(skipPlies), rules, threads, fitGames, checkGames))
        return 1;
    const auto traced = Clock::now();
    // With the extended terms their weights are fitted too.
    const int weights = extended ? NamedWeightCount : TunableCount;
    // The check must be traced with the same start, rules and weight count as the fit, because the
    // same weight vectors are measured on both.
    const TraceFit fit = options.has("labels") ? TraceFit(fitLabels, lambda, start, rules, weights, threads)
                                               : TraceFit(fitGames, start, rules, weights, threads);
    const TraceFit check = options.has("labels") ? TraceFit(checkLabels, lambda, start, rules, weights, threads)
                                                 : TraceFit(checkGames, start, rules, weights, threads);
    std::printf("fit %zu positions (%zu fitted, %zu kept out to check), %.1f counts a position, traced in %lld ms\n",
                fit.size() + check.size(), fit.size(), check.size(),
                static_cast<double>(fit.termCount()) / static_cast<double>(std::max<std::size_t>(fit.size(), 1)),
                millisecondsSince(traced));
    // k comes from the fitted positions alone and then stays fixed, so all the errors printed
    // below are comparable and the kept-out set has no say in it.
    const double k = fit.fitScale();
    const WeightVector origin = fit.reference();
    std::printf("fit k %.4f; start: error %.7f, kept-out error %.7f\n", k, fit.error(origin, k), check.error(origin, k));
    std::fflush(stdout);

    const auto descent = Clock::now();
    // The callback reports the first epoch and each multiple of 250: 1, 250, 500 and so on.
    // Flushing makes the lines appear at once when the output goes to a file or pipe.
    const WeightVector fitted = fit.descend(origin, k, static_cast<int>(epochs), [&](int epoch, double error) {
        if (epoch % 250 == 0 || epoch == 1) {
            std::printf("fit epoch %d: error %.7f, %lld ms\n", epoch, error, millisecondsSince(descent));
            std::fflush(stdout);
        }
    });
    const long long descentMs = millisecondsSince(descent);
    const EvaluationParameters result = weightsOf(fitted, start);
    // Turning the saved form back into a vector lets the errors below describe the weights as
    // written, not the finer values the descent ended on.
    const WeightVector rounded = weightVectorOf(result, weights);
    std::printf("fit weights (start -> fitted, rounded):\n");
    for (int i = 0; i < weights; ++i)
        std::printf("  %-24s %4d -> %8.3f %4d\n", std::string(namedWeight(i).name).c_str(), start.getNamedWeight(i),
                    fitted[static_cast<std::size_t>(i)], result.getNamedWeight(i));
    std::printf("fit by the trace: error %.7f -> %.7f, kept-out %.7f -> %.7f\n", fit.error(origin, k),
                fit.error(rounded, k), check.error(origin, k), check.error(rounded, k));
    // Labelled runs have no game positions to measure here. The moves are the last use of both
    // game vectors, so nothing after this may read them.
    if (!options.has("labels")) {
        // The evaluation itself, as `texel` measures it.
        const TexelFit games(std::move(fitGames), threads, rules);
        const TexelFit kept(std::move(checkGames), threads, rules);
        std::printf("fit by the evaluation: error %.7f -> %.7f, kept-out %.7f -> %.7f\n", games.error(start, k),
                    games.error(result, k), kept.error(start, k), kept.error(result, k));
    }
    // snprintf cuts a note that would not fit and still ends it with a null.
    char note[192];
    std::snprintf(note, sizeof note, "fitted by vrnbench fit to %zu %s%s: %lld epochs, k %.4f, error %.7f",
                  fit.size(), options.has("labels") ? "labelled positions" : "positions of games",
                  extended ? " with the extended terms" : "", epochs, k, fit.error(rounded, k));
    std::string error;
    if (!saveWeightsFile(options.positional[0], result, note, error)) {
        std::fprintf(stderr, "vrnbench: %s\n", error.c_str());
        return 1;
    }
    std::printf("fit done: descent_ms %lld time_ms %lld\n", descentMs, millisecondsSince(began));
    return 0;
}

} // namespace vrnbench
