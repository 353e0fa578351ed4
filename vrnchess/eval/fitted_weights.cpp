#include "vrnchess/eval/fitted_weights.h"

namespace vrnchess {

EvaluationParameters fittedWeights()
{
    EvaluationParameters weights;
    for (int index = 0; index < TunableCount; ++index)
        weights.setTunable(index, FittedTunables[index]);
    return weights;
}

} // namespace vrnchess
