#pragma once

#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/eval/evaluation_rules.h"
#include "vrnchess/tuning/tuning_positions.h"

#include <functional>
#include <vector>

namespace vrnchess {

// The fit of the weights to game results (Texel's method): a position's
// static score s (White's view, in centipawns) predicts White's points as
// 1 / (1 + 10^(-k * s / 400)); the error of a weight set is the mean squared
// difference between prediction and result over all positions. No games
// are played: the fit only evaluates.
class TexelFit {
public:
    // Evaluations of one error run on `threads` threads at once, by the
    // terms `rules` choose: weights fitted without the extended terms count
    // again what those terms already score when they are played with them.
    TexelFit(std::vector<TuningPosition> positions, int threads,
             EvaluationRules rules = EvaluationRules::classic());

    double error(const EvaluationParameters& weights, double k) const;
    // The k that makes `weights`' error smallest (to 1e-4, in 0.05..5): the
    // scale between centipawns and the results, fitted once, before the
    // weights move.
    double fitScale(const EvaluationParameters& weights) const;

    std::size_t size() const { return positions.size(); }

private:
    std::vector<TuningPosition> positions;
    int threads;
    EvaluationRules rules;
};

// Where a local search stands; all of it goes to the checkpoint.
struct TexelState {
    EvaluationParameters weights;
    double k = 0.0;
    int step = 0;  // the change tried on each weight; 0: the search is done
    int pass = 0;  // passes over the weights completed
    double error = 0.0;
};

// Coordinate descent on the integer weights within their ranges: in a pass
// each weight is tried `step` up, and if that does not lower the error,
// `step` down; a change that lowers it is repeated while it goes on
// lowering it. A pass that moves no weight halves the step; the search ends
// after a pass at step 1 moves none (state.step becomes 0), or after
// `passLimit` passes in all. `afterPass` sees the state after every pass,
// with the number of weights the pass moved.
void texelSearch(const TexelFit& fit, TexelState& state, int passLimit,
                 const std::function<void(const TexelState&, int moved)>& afterPass);

} // namespace vrnchess
