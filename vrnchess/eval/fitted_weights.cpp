/*
 * Turns a table of 35 fitted values into a weight set; setTunable clamps them to their ranges, and
 * the piece values keep their defaults.
 */
#include "vrnchess/eval/fitted_weights.h"

namespace vrnchess {

namespace {

EvaluationParameters withTunables(const int (&tunables)[TunableCount])
{
    EvaluationParameters weights;
    for (int index = 0; index < TunableCount; ++index)
        weights.setTunable(index, tunables[index]);
    return weights;
}

} // namespace

EvaluationParameters fittedWeights() { return withTunables(FittedTunables); }

EvaluationParameters extendedFittedWeights() { return withTunables(ExtendedFittedTunables); }

} // namespace vrnchess
