/*
 * Measures how well evaluation weights predict game results, and lowers that error by trying
 * integer changes to one weight at a time. Each error call unpacks and evaluates the whole set of
 * positions, so every trial in the search costs a full pass. fitScale holds the weights and varies
 * k, while texelSearch holds k and varies the weights, so state.k and state.step must be set
 * before the search starts. Weights, step and pass live in TexelState, from which a search can go
 * on.
 */
#include "vrnchess/tuning/texel_fit.h"

#include "vrnchess/eval/evaluation.h"
#include "vrnchess/tuning/on_threads.h"
#include "vrnchess/tuning/unimodal_minimum.h"

#include <cmath>
#include <memory>

namespace vrnchess {

TexelFit::TexelFit(std::vector<TuningPosition> chosen, int threadCount, EvaluationRules evaluationRules)
    : positions(std::move(chosen)), threads(threadCount < 1 ? 1 : threadCount), rules(evaluationRules)
{
}

double TexelFit::error(const EvaluationParameters& weights, double k) const
{
    if (positions.empty())
        return 0.0;
    const int parts = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), positions.size()));
    std::vector<double> sums(static_cast<std::size_t>(parts), 0.0);
    // The minus sign and the base change are folded in here: with k = 1 and a White score of 400
    // the exponent is -2.303, and the prediction 1 / 1.1 = 0.909.
    const double scale = -k * std::log(10.0) / 400.0;
    const auto run = [&](int part) {
        auto evaluation = std::make_unique<Evaluation>(weights);
        evaluation->rules = rules;
        auto board = std::make_unique<Board>();
        const std::size_t begin = positions.size() * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
        const std::size_t end = positions.size() * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i) {
            const TuningPosition& position = positions[i];
            unpackPosition(position, *board);
            const int score = evaluation->evaluate(*board);
            const int white = position.sideToMove == White ? score : -score;
            const double predicted = 1.0 / (1.0 + std::exp(scale * white));
            const double difference = position.result * 0.5 - predicted;
            sum += difference * difference;
        }
        sums[static_cast<std::size_t>(part)] = sum;
    };
    runOnThreads(parts, run);
    // Adding in part order keeps the rounding independent of which thread ends first, which
    // matters because texelSearch compares errors exactly.
    double total = 0.0;
    for (const double sum : sums)
        total += sum;
    return total / static_cast<double>(positions.size());
}

double TexelFit::fitScale(const EvaluationParameters& weights) const
{
    return unimodalMinimum([&](double k) { return error(weights, k); }, 0.05, 5.0, 1e-4);
}

void texelSearch(const TexelFit& fit, TexelState& state, int passLimit,
                 const std::function<void(const TexelState&, int moved)>& afterPass)
{
    state.error = fit.error(state.weights, state.k);
    while (state.step > 0 && state.pass < passLimit) {
        int moved = 0;
        for (int index = 0; index < TunableCount; ++index) {
            for (const int direction : {1, -1}) {
                bool improved = false;
                for (;;) {
                    EvaluationParameters trial = state.weights;
                    trial.setTunable(index, state.weights.getTunable(index) + direction * state.step);
                    // Equal weights could not lower the error anyway; stopping here saves a pass
                    // over the positions.
                    if (trial == state.weights)
                        break; // at the end of its range
                    const double trialError = fit.error(trial, state.k);
                    if (!(trialError < state.error))
                        break;
                    state.weights = trial;
                    state.error = trialError;
                    improved = true;
                }
                if (improved) {
                    ++moved;
                    break;
                }
            }
        }
        ++state.pass;
        // Integer halving takes a step of 4 through 2 and 1 to 0, which ends the outer loop.
        if (moved == 0)
            state.step /= 2;
        afterPass(state, moved);
    }
}

} // namespace vrnchess
