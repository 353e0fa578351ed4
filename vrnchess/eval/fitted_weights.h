#pragma once

#include "vrnchess/eval/evaluation_parameters.h"

namespace vrnchess {

// The tunable weights fitted to the results of 20,622 fast self-play games,
// in tunable order: docs/texel-weights.txt, which says how they were made,
// holds the same values. Under UCI on a game clock they beat the defaults,
// so the UCI driver plays them with the scaling search until the user puts
// weights of their own in use.
inline constexpr int FittedTunables[TunableCount] = {
    -19, -8,  18,  25, 21, 20, 13, 16,  29, 3, 7,  0, -10, 6,   14, -21, -17, -26,
    -23, -7,  -7,  -14, -13, -12, -9, 0, -6, 0, -30, -3, -33, 0, -5, -18, -50,
};

// The default weight set with the fitted tunable weights.
EvaluationParameters fittedWeights();

} // namespace vrnchess
