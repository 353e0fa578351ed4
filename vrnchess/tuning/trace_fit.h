#pragma once

#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/eval/evaluation_rules.h"
#include "vrnchess/tuning/labelled_position.h"
#include "vrnchess/tuning/tuning_positions.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vrnchess {

// The first named weights (namedWeight) as real numbers, in their order,
// while a fit moves them: the 35 tunables, or every weight of the extended
// terms besides.
using WeightVector = std::vector<double>;

WeightVector weightVectorOf(const EvaluationParameters& weights, int count);
// `base` with the weights rounded and kept to their ranges (setNamedWeight).
EvaluationParameters weightsOf(const WeightVector& weights, const EvaluationParameters& base);

// The fit of the weights by gradient over a trace. Each position is
// evaluated once per weight, when it is traced: how its score (White's
// view) moves with each weight is read off the evaluation at the reference
// weights and at each weight moved by a large step. The evaluation is a sum
// of weights times counts (a scale by the opponent's material gives a count
// a fraction), so its score at any weights is the reference score plus the
// counts times the weights' moves, to within the evaluation's rounding.
// The fit then descends the error of that sum and never evaluates again.
//
// A position's target is its game's result, or for a position labelled by
// search lambda * (its search score's predicted points) + (1 - lambda) *
// its result. Points are predicted from a score s as 1 / (1 + 10^(-k s / 400)).
class TraceFit {
public:
    // The first `weights` named weights are traced and fitted: TunableCount,
    // or NamedWeightCount with the extended terms.
    TraceFit(const std::vector<TuningPosition>& positions, const EvaluationParameters& reference,
             EvaluationRules rules, int weights, int threads);
    TraceFit(const std::vector<LabelledPosition>& positions, double lambda, const EvaluationParameters& reference,
             EvaluationRules rules, int weights, int threads);

    std::size_t size() const { return results.size(); }
    // The counts the trace holds, over all positions (a count of 0 is not held).
    std::size_t termCount() const { return counts.size(); }
    const WeightVector& reference() const { return origin; }

    // The mean squared difference between target and prediction.
    double error(const WeightVector& weights, double k) const;
    // The k (to 1e-4, in 0.05..5) that makes the reference weights' error least.
    double fitScale() const;

    // Adam's descent over `epochs` passes of the whole set, each weight kept to
    // its range; `afterEpoch` sees the epoch's number and the error before its step.
    WeightVector descend(WeightVector start, double k, int epochs,
                         const std::function<void(int epoch, double error)>& afterEpoch) const;

    // A position's score (White's view) at `weights` by the trace.
    double score(std::size_t position, const WeightVector& weights) const;

private:
    // Sums over the positions, split among the threads.
    double sum(const std::function<double(std::size_t begin, std::size_t end, WeightVector& gradient)>& part,
               WeightVector* gradient) const;
    double errorAndGradient(const WeightVector& weights, double k, WeightVector* gradient) const;

    WeightVector origin;
    int threads;
    double lambda = 0.0;
    std::vector<float> base;     // White's score at the reference weights
    std::vector<float> results;  // White's points: 0, 0.5 or 1
    std::vector<float> searched; // the search's score, White's view, for labelled positions
    std::vector<std::uint32_t> firstTerm; // into `terms`, one past the last position's too
    std::vector<std::uint8_t> terms;      // tunable index
    std::vector<float> counts;            // how often it counted for White, minus for Black
};

} // namespace vrnchess
